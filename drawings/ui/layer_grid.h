#pragma once
// The layer grid that the layer panel and the layers dialog share: a
// QTableWidget with a colour swatch, image cells (visibility, frozen) and a
// name column sorted case-insensitively. Each row's name item carries the
// index of its row-map entry, so a row finds its layer after sorting.
#include "foundation/qmr_base_const.h"
#include "platform/ui/image_list.h"

#include <QTableWidget>

namespace layergrid {

// Image numbers of the layer image list.
enum : int { imgBulbOff = 0, imgBulbOn = 1, imgThawed = 2, imgFrozen = 3, imgClosePanel = 4 };

// The five images (":/BULB_OFF" ...) in a 20 x 20 list scaled from 96 dpi
// to the screen's.
void LoadLayerImages(platform::ImageList& AList);

// A borderless grid without headers, editing or shown selection; rows
// AImageHeight + 2 high.
void SetupGrid(QTableWidget* AGrid, int AImageHeight);
// Columns: swatch, visibility, (frozen,) name; the square ones are a row
// height wide.
void SetColumns(QTableWidget* AGrid, bool AIsCAD);
int NameColumn(bool AIsCAD);
// Fills row ARow: swatch, images, name; AMapIndex is kept on the name item.
void SetRow(QTableWidget* AGrid, const platform::ImageList& AImages, bool AIsCAD, int ARow, int AMapIndex,
            const QString& AName, TColor AColor, bool AVisible, bool AFrozen);
void SetImage(QTableWidget* AGrid, const platform::ImageList& AImages, int ARow, int ACol, int AImage);
// The image number of a cell, -1 for none.
int Image(const QTableWidget* AGrid, int ARow, int ACol);
// The row-map index of a row, -1 outside.
int MapIndex(const QTableWidget* AGrid, bool AIsCAD, int ARow);
void SortByName(QTableWidget* AGrid, bool AIsCAD);
// The name column takes the rest of the client width (at least AMinWidth).
void SizeNameColumn(QTableWidget* AGrid, bool AIsCAD, int AMinWidth = 0);

// The character of layer ALayer ('1' or '0'); a missing one reads ADefault.
bool Flag(const QString& S, int ALayer, bool ADefault);
// Sets the character of ALayer when it lies inside the string.
void SetFlag(QString& S, int ALayer, bool AValue);

} // namespace layergrid

// Pads a layer string to at least Length characters with Fill; a longer
// string stays as it is.
void PadLayerString(QString& S, int Length, QChar Fill);

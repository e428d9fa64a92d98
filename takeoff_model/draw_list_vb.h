#pragma once
// The spreadsheet-side draw list: the first concrete layer over the draw-list
// core. It binds the style, scale and unit values to the drawing list, lets a
// style set component supply the styles, paints the sub-total labels of
// measured figures, prints the cells of a drawing on a report page with their
// annotations, prints the style legend and the title block, prepares the
// print preview and reads appended cell texts.
//
// It creates no drawing list of its own: the on-screen draw list derives from
// it and creates one. Without a drawing list the accessors answer their
// defaults (Scale empty, Units 1, styles 0, 0, 1, 0).
//
// Styles: with UseStyles on and a style set component assigned, the line
// colour is the style set's current one. With UseStyles on and no component,
// styles count as off.
#include "takeoff_model/draw_list.h"

#include <QImage>
#include <QString>

namespace platform {
class TThinRaster;
}
namespace drawlist_text {
struct TextMetrics;
}

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TQMRStyleSet;
class TQMRCellList;

// The extents of the project for the print preview.
using TOSPreviewEvent =
    std::function<void(double dMinX, double dMinY, double dMaxX, double dMaxY, TObject* Sender)>;

class TQMRAdvCustomDrawListVB : public TQMRCustomDrawList {
public:
    TQMRAdvCustomDrawListVB();
    ~TQMRAdvCustomDrawListVB() override;

    // --- properties -----------------------------------------------------------
    // Paint every cell of the drawing, not only the current one.
    bool AllCells() const { return fAllCells; }
    void setAllCells(bool v) { fAllCells = v; }
    bool UseDrawings() const { return fUseDrawings; }
    void setUseDrawings(bool v) { fUseDrawings = v; }
    bool UseStyles() const { return fUseStyles; }
    void setUseStyles(bool v) { fUseStyles = v; }
    // The style set component (not owned; forgotten when it is destroyed or
    // when Notification reports its removal).
    // The style set whose styles the cells take when UseStyles (not owned;
    // forgotten when it is destroyed).
    TQMRStyleSet* StyleControl() const;
    void setStyleControl(TQMRStyleSet* v);
    // Forgets StyleControl when AComponent is that component.
    void Notification(const void* AComponent);
    // The drawing list's whole text ("" without one).
    QString DrawingData() const;
    // The drawing list's Style (0 without one). Writing sets it and, when the
    // current cell has another style, the cell's style too (then setEdit).
    int Style() const;
    void setStyle(int Value);
    // The hidden flag of drawing iDwg (false without a drawing list or for a
    // drawing that does not exist).
    bool getHidden(int iDwg) const;
    bool Hidden(int iDwg) const { return getHidden(iDwg); }
    // The cell list made by CreateCellList (null before).
    TQMRCellList* CellList() const { return fCellList.get(); }

    TOSPreviewEvent OnPreview;

    // --- overrides of the core ----------------------------------------------
    void DrawSubTotal() override;
    void PrintCurrentCell(double OriginX, double OriginY, int iViewLeft, int iViewTop, int lPageHeight, bool bRotate,
                          double nPixelX, double nPixelY, QPainter* Canvas) override;
    void CreateCellList() override;
    // Round(15 / the draw scale).
    double GetHitRadius() override;
    QString Scale() const override;
    void setScale(const QString& v) override;
    double Factor() const override;
    void setFactor(double v) override;
    int Units() const override;
    void setUnits(int v) override;
    TColor LineColor() const override;
    void setLineColor(TColor v) override;
    TKXPointStyle PointStyle() const override;
    void setPointStyle(TKXPointStyle v) override;
    TPenStyle LineStyle() const override;
    void setLineStyle(TPenStyle v) override;
    int LineWidth() const override;
    void setLineWidth(int v) override;
    int FillStyle() const override;
    void setFillStyle(int v) override;
    void SetDrawCanvas(QPainter* Value) override;
    void doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop, bool bRotate,
                        double nPixelX, double nPixelY) override;
    // Only the draw scale := 1.0.
    void Empty() override;
    // Does nothing.
    void Preview() override;
    void PrintStyles(QPainter* theCanvas, QRect& theRect, bool FullPage) override;
    void PrintTitleBlock(QPainter* theCanvas, QRect& DrawRect, int iSpace, const QString& sScale) override;

    // --- preview --------------------------------------------------------------
    // Paints every cell of the current drawing with its sub-total labels
    // (rotated when bRotate). The owner's OnSubCalculation is restored
    // afterwards.
    virtual void NewPreview(bool bRotate);
    // The extents of every drawing's cells: OnPreview and true, or the "Print
    // Error" message, a close request to the owner (OnCloseOwner) and false.
    virtual bool PreviewPrep();
    // Measures the current cell with a sub-total label per figure.
    void CalcSubTotals();
    // The sub-total label of the last measured figure on the print canvas.
    void PrintSubTotal();

    // Raised by PreviewPrep when there is nothing to print: the owner's
    // window closes itself (posted WM_CLOSE in the Windows product).
    TNotifyEvent OnCloseOwner;

protected:
    // Half size of a printed point symbol of line width w:
    // ((w + 1) * PointUnitLength) div 32.
    virtual int PrintPointHalfSize(int w) const;
    // Styles come from the style set component: UseStyles and one assigned.
    bool stylesInUse() const;
    // Measures the current cell by its takeoff kind (sub-totals through
    // OnSubCalculation).
    void calcCurrentCell();

    // A sub-total label as the preview paints it: centred on At (drawing
    // point) in Colour.
    struct PreviewLabel {
        TQMRRealPoint At;
        QString Text;
        TColor Colour = 0;
        // The label as last copied into a raster image, with the text
        // metrics, image format and render hints it was made in: a preview
        // paints its kept labels again at every scale.
        mutable QImage Image;
        mutable std::uint64_t ImageMetrics = 0;
        mutable int ImageFormat = 0;
        mutable int ImageHints = 0;
    };
    // Labels painted one after another onto one raster canvas: the canvas as
    // the scan converter sees it (labels are copied into its image) and the
    // canvas's text metrics, asked once for them all.
    struct LabelPainting {
        platform::TThinRaster* Thin = nullptr;
        drawlist_text::TextMetrics* Metrics = nullptr;
        std::uint64_t Serial = 0;
    };
    void paintSubTotal(const PreviewLabel& Label, LabelPainting* Painting = nullptr);
    // While set, DrawSubTotal also keeps each label it paints here.
    std::vector<PreviewLabel>* fLabelRecord = nullptr;

    bool fAllCells = false;
    bool fUseStyles = false;
    TQMRStyleSet* fStyleControl = nullptr;
    std::weak_ptr<const void> fStyleControlAlive;
    bool fUseDrawings = false;
    std::unique_ptr<TQMRCellList> fCellList;
};

#pragma once
// The drawings of a project.
//
// One line per drawing, the drawing entry:
//
//     File,Page,PathIdx=<43 comma-separated values>
//
// File is the file name without folder (it may hold commas and "="), Page
// the page number and PathIdx the index of the drawing's folder in the
// folder pool shared by all entries (-1: no folder). The values are, in
// order: drawing number, DpiX, DpiY, SizeX, SizeY, Rotation, Units, Scale,
// Factor, Style, LineStyle, PointStyle, LineColor, LineWidth, FillStyle,
// Rounding, RoundUp, Deleted, colours (ShowColors + 2 * WhiteBackground),
// ShowThickLines, LayersVisible (hexadecimal), LayoutIndex, Zoom, ZoomOrigin X,
// ZoomOrigin Y, ViewerVersion, ViewerType, Acrobat_Multiplier, Hide,
// ListVersion, Description, LastTakeoffCell, DualScale, ScaleSkew, ScaleY,
// FactorY, FirstOpen, PanWindowHeight, PanWindowWidth, DrawGrid, GridSize,
// LayersFrozen (hexadecimal), EnableHatches. Numbers use "." whatever the
// locale; a malformed or missing value reads as its default.
//
// Each row owns the drawing's cell list; its comment lines are kept in the
// cell list's DrawingComments. A drawing's number is its row index when it
// was written and cells refer to drawings by it, so rows are only appended
// or removed from the end: drawings are taken out of view with Hide.
//
// The drawing text of a row (DrawingInfo) is its entry followed by its
// comment lines, each line ending in CR LF. The folder pool travels as its
// own text (PathData, one folder per line).
#include "takeoff_model/current_values.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class TQMRDrawingListOS : public TQMRCustomDrawingList {
public:
    // Bounds of caller-supplied sizes: growing the list or the folder pool
    // beyond these is refused, as is a layer index above MaxLayerIndex.
    static constexpr int MaxDrawingCount = 100000;
    static constexpr int MaxPathCount = 100000;
    static constexpr int MaxLayerIndex = MaxLayerFlagIndex;

    // An empty list, no drawing current ("(None)" defaults loaded).
    TQMRDrawingListOS();
    ~TQMRDrawingListOS() override;

    // --- selecting ----------------------------------------------------------
    void setDrawingNo(int n) override;
    void setDrawingIndex(int v) override;
    TQMRCustomCellList* celllist() const override;
    TQMRCellListOS* CellListOS() const;
    void UpdateDrawingString() override;
    // Parses entry n into the current-drawing fields and makes it current
    // (no range check: callers pass a row index).
    void ExtractDrawingInfo(int n);

    // --- adding and loading -------------------------------------------------
    // Every new row gets a new empty cell list and becomes current.
    //
    // A drawing file (full name): its folder joins the pool and a new entry
    // with the default values is added; the cell list gets `Version`
    // newVersion. A name holding a line break is refused.
    void AddDrawing(const QString& DrawingFile, int Page, int newVersion, int VwrVer);
    // An entry with the given key parts and the default values.
    void AddDrawingEntry(const QString& FileName, int Page, int DpiX, int DpiY, int SizeX, int SizeY, int Path);
    // A drawing text: its first line is the entry, every other non-empty line
    // a comment line.
    void AddDrawingString(const QString& DrawingString);
    // A drawing text in the entry form: replaces the entry with the same key
    // (and its comments) or is added; an entry without a file name is added
    // as "Invalid Drawing <n>" in the folder "C:\Invalid Path\". The entry
    // becomes current.
    void LoadDrawingInfo_V3(const QString& DrawingInfo);
    // An older drawing text keyed by full file name and page: the folder joins
    // the pool and the text is loaded as LoadDrawingInfo_V3 does.
    void LoadDrawingInfo(const QString& DrawingInfo);
    // The drawing text of a row; empty when Index is not a row.
    QString getDrawingInfo(int Index) const;
    // Replaces row Index (Index == Count() appends one empty row first) by a
    // drawing text and makes it current. A negative Index or one beyond
    // Count() is refused.
    void setDrawingInfo(int Index, const QString& Value);
    // Empties lDest, then copies the folder pool and every entry line into it
    // (no comments, cells or XRef folders).
    void CopyDrawingInfo(TQMRDrawingListOS& lDest) const;
    int DrawingCount() const { return Count(); }
    // Removes rows from the end or appends empty rows without cell lists.
    // Negative counts and counts above MaxDrawingCount are refused.
    void SetDrawingCount(int n);
    void setDrawingCount(int n) { SetDrawingCount(n); }

    // --- removing -----------------------------------------------------------
    // Removes the last row with its cell list. Any other row is refused:
    // drawing numbers must stay equal to row indexes (hide drawings instead).
    void Delete(int Index);
    // Empties every drawing's cell list (the drawings stay).
    void ClearCellLists();
    // Removes every row and cell list, the folder pool and the XRef folders;
    // LastDrawingIndex -1, no drawing current.
    void Empty();
    void PurgePhantoms() override;

    // --- finding ------------------------------------------------------------
    // The first row whose key is FileName,Page,Path (file names compared
    // case-sensitively, as the file system does); -1 when none.
    int IndexOf(const QString& FileName, int Page, int Path) const;
    // The first row whose drawing number is I; rows whose number is not an
    // integer are skipped. -1 when none.
    int IndexOfDrawingIndex(int I) const;
    // The first row whose cell list holds a cell RowCol; -1 when none. Every
    // cell list examined is left with that cell current, or none.
    int FindDrawingNo(const QString& RowCol);
    TQMRCellListOS* getCells(int Index) const;
    TQMRCellListOS* CellLists(int Index) const { return getCells(Index); }
    int getCellCount(int Index) const;
    int CellCount(int Index) const { return getCellCount(Index); }
    // The comment text of a row (lines ending in CR LF). The getter gives ""
    // for a row that does not exist or has no cell list; the setter raises
    // the string list's index error for a row that does not exist and
    // eDrawingListException for a row without a cell list.
    QString getDrawingComments(int iIndex) const;
    void setDrawingComments(int iIndex, const QString& Value);

    // --- one value of any row (read from the stored line) ------------------
    QString getDrawingFileName(int Index) const;
    QString DrawingFileName(int Index) const { return getDrawingFileName(Index); }
    QString getDrawing_Page(int Index) const;
    QString getFullDrawingFileName(int Index) const;
    QString getDrawingAndPath(int Index) const;
    QString getDrawingFilePathName(int Index) const;
    int getPage(int Index) const;
    int Pages(int Index) const { return getPage(Index); }
    int getPath(int Index) const;
    int Paths(int Index) const { return getPath(Index); }
    int getDrawing_Rotation(int Index) const;
    int getDrawingUnits(int Index) const;
    QString getDrawingScale(int Index) const;
    double getDrawingFactor(int Index) const;
    bool getHidden(int Index) const;
    bool Hidden(int Index) const { return getHidden(Index); }
    // Raises the string list's index error for a row that does not exist.
    QString getDescription(int iDwg) const;
    bool getDrawingDualScale(int Index) const;
    double getDrawingScaleSkew(int Index) const;
    QString getDrawingScaleY(int Index) const;
    double getDrawingFactorY(int Index) const;

    // --- changing one value of any row -------------------------------------
    void setPage(int Index, int Value);
    void setPath(int Index, int Value);
    // A name holding a line break is refused.
    void setDrawingFileName(int Index, const QString& Value);
    // Stores the description (commas and line breaks become spaces) when it
    // differs and raises OnDescriptionChange. The current drawing's
    // Description follows, so a later rewrite keeps it.
    void setDescription(int iDwg, const QString& Value);
    QString DrawingDescription(int iDwg) const { return getDescription(iDwg); }
    void setDrawingDescription(int iDwg, const QString& Value) { setDescription(iDwg, Value); }
    // Points the current drawing to another file, page and viewer.
    void ReplaceDrawingFileInfo(const QString& ANewName, int ANewPage, TQMRViewerType AViewerType);
    // 0: the current drawing takes sFileName and iPage; 1: the current
    // drawing's pool folder becomes sFileName's folder; 2: the pool becomes
    // sFileName's folder alone and every row uses it. Nothing for an empty
    // list.
    void UpdateDrawingPaths(const QString& sFileName, int iPage, int UpdateType);
    // The XRef folders of a row, separated by ";" or line breaks (empty
    // parts dropped), stored ";"-separated; ignored out of range.
    void setXRefSearchPaths(int ADrawingNo, const QString& Value);
    // The stored list unchanged when it holds no ";", else each part followed
    // by CR LF; "" out of range.
    QString getXRefSearchPaths(int ADrawingNo) const;

    // --- folder pool --------------------------------------------------------
    const platform::StringList& PathList() const { return fPathList; }
    // The lowest index holding PathString (case-sensitive); appended when
    // absent. A folder holding a line break is refused.
    int AddPath(const QString& PathString);
    // Searches downwards from AStart-1 (from the last folder for -1); -1 when
    // none or AStart is 0.
    int FindPath(const QString& PathString, int AStart) const;
    void LoadPathInfo(const QString& PathString);
    void LoadPath(const QString& PathString, int PathIndex);
    // "folder=index"; "" when iPathIdx is not a folder.
    QString getPathString(int iPathIdx) const;
    QString PathData() const { return fPathList.Text(); }
    void setPathData(const QString& v);
    int PathCount() const { return fPathList.Count(); }
    // Cuts folders from the end or appends empty ones; negative counts and
    // counts above MaxPathCount are refused.
    void setPathCount(int n);

    // --- visible and absolute numbering ------------------------------------
    int VisibleToAbsolute(int iDrawing) const;
    int AbsoluteToVisible(int iDrawing) const;
    int VisibleDrawingCount() const;

    // --- the current drawing's own values ----------------------------------
    // Rewritten only when the value changes.
    int DpiX() const { return fDpiX; }
    void setDpiX(int v);
    int DpiY() const { return fDpiY; }
    void setDpiY(int v);
    int SizeX() const { return fSizeX; }
    void setSizeX(int v);
    int SizeY() const { return fSizeY; }
    void setSizeY(int v);
    int Rotation() const { return fRotation; }
    void setRotation(int v);
    int LayoutIndex() const { return fLayoutIndex; }
    void setLayoutIndex(int v);
    int ViewerVersion() const { return fViewerVersion; }
    void setViewerVersion(int v);
    TQMRViewerType ViewerType() const { return fViewerType; }
    void setViewerType(TQMRViewerType v);
    int PanWindowHeight() const { return fPanWindowHeight; }
    void setPanWindowHeight(int v);
    int PanWindowWidth() const { return fPanWindowWidth; }
    void setPanWindowWidth(int v);
    bool DrawGrid() const { return FDrawGrid; }
    void setDrawGrid(bool v);
    double GridSize() const { return FGridSize; }
    void setGridSize(double v);
    bool EnableHatches() const { return FEnableHatches; }
    void setEnableHatches(bool v);
    bool FirstOpen() const { return fFirstOpen; }
    void setFirstOpen(bool v);
    // Rewritten every time.
    const QString& LayersVisible() const { return fLayersVisible; }
    void setLayersVisible(const QString& v);
    const QString& LayersFrozen() const { return fLayersFrozen; }
    void setLayersFrozen(const QString& v);
    int PathIdx() const { return fPathIdx; }
    void setPathIdx(int v);
    double Acrobat_Multiplier() const { return fAcrobat_Multiplier; }
    // Also sets DefaultMultiplier.
    void setAcrobat_Multiplier(double v);
    double DefaultMultiplier() const { return fDefaultMultiplier; }
    void setDefaultMultiplier(double v) { fDefaultMultiplier = v; }
    // Acrobat_Multiplier, first set to DefaultMultiplier when it is -1.
    double getAcrobatMultiplier();

    // The drawing's zoom origin as Doubles; writing rounds and stores without
    // a rewrite.
    double OriginX() const { return fZoomOrigin.x(); }
    void setOriginX(double v);
    double OriginY() const { return fZoomOrigin.y(); }
    void setOriginY(double v);

    // One character per layer, layer 0 first. Layers beyond the string are
    // visible; setting one beyond it first extends the string with "1".
    // Indexes above MaxLayerIndex are refused.
    int LayerCount() const;
    bool getLayerVisible(int Index) const;
    void setLayerVisible(int Index, bool Value);

    // Values answering for the current cell (see current_values.h).
    double Zoom() const;
    void setZoom(double v);
    TPoint ZoomOrigin() const;
    void setZoomOrigin(const TPoint& v);
    bool ShowColors() const;
    void setShowColors(bool v);
    bool ShowThickLines() const;
    void setShowThickLines(bool v);
    bool WhiteBackground() const;
    void setWhiteBackground(bool v);
    int Style() const override;
    void setStyle(int v) override;
    int Rounding() const override;
    void setRounding(int v) override;
    bool RoundUp() const override;
    void setRoundUp(bool v) override;
    void setUnits(int v) override;
    int CurrentUnits() const override;

    bool ShowColors_Dwg() const { return fShowColors; }
    bool ShowThickLines_Dwg() const { return fShowThickLines; }
    bool WhiteBackground_Dwg() const { return fWhiteBackground; }
    const QString& FileName() const { return fFileName; }
    int Page() const { return fPage; }
    const QString& Description() const { return fDescription; }

    // Stores size, resolution, viewer, multiplier and rotation of the current
    // drawing after it was saved, with one rewrite.
    void UpdateAfterSave(int ASizeX, int ASizeY, int AXRes, int AYRes, TQMRViewerType AViewer, int AMultiplier,
                         int ARotation);
    // The whole line of the LastTakeoffCell cell of the current drawing,
    // which becomes its current cell; "" when there is none.
    QString LastTakeoffCellInfo();

    // The entry text of a new drawing after its drawing number.
    QString MakeDefaultDrawingString(int DpiX, int DpiY, int SizeX, int SizeY, int ViewerVersion) const;

    TDescriptionChangeEvent OnDescriptionChange;

private:
    struct Row; // parsed key and values of a stored line
    struct RowIndex; // rows parsed once, by key, by number and by visibility
    struct CellOwners; // the first drawing holding each cell reference
    static Row parseLine(const QString& line);
    // The parsed form of row Index (an empty Row out of range), parsed again
    // only when the stored line changed since it was last read.
    const Row& parseRow(int Index) const;
    // Brings every cached row and the lookups built on them up to date with
    // the stored lines: only changed lines are parsed again, and the lookups
    // are rebuilt only when one did.
    const RowIndex& syncIndex() const;
    // Reads a parsed entry line into the current-drawing fields; `row` is
    // the row it belongs to (-1 for the "(None)" defaults).
    void extractLine(const Row& parsed, int row);
    void readValues(const Row& r);
    QString makeEntry() const;
    QString rowValue(int Index, int ValueNo) const;
    bool validRow(int Index) const { return Index >= 0 && Index < Count(); }
    // Appends a row owning a new cell list and makes it current.
    void appendRow(const QString& entry, const QString& comments);
    // Replaces the entry and comments of row i by a drawing text.
    void replaceRow(int i, const QString& drawingText);
    void rewriteKey(int Index, const QString& File, int Page, int Path);
    void raiseDescriptionChange(int DrawingNo, const QString& Description);
    // Refuses names that cannot be stored in one line.
    static void checkStorableName(const QString& Name);
    void loadNoneDefaults();

    // Kept in step with the stored lines: each cached row holds a share of
    // the line it was parsed from, so a line written since then (whoever
    // wrote it) has other data and is parsed again.
    std::unique_ptr<RowIndex> fIndex;

    // Kept in step with the cell lists, which report to it.
    std::unique_ptr<CellOwners> fCellOwners;
    // Cell lists, one per row (null for rows added by growing DrawingCount);
    // a row's list is set through setCellList only.
    std::vector<std::unique_ptr<TQMRCellListOS>> fCellLists;
    void setCellList(std::size_t row, std::unique_ptr<TQMRCellListOS> cells);
    std::vector<QString> fXRefSearchPaths;
    platform::StringList fPathList;

    int fDpiX = 200;
    int fDpiY = 200;
    int fSizeX = 1700;
    int fSizeY = 2200;
    int fRotation = 0;
    QString fFileName;
    QString fFileKey; // the file name as the entry's key holds it
    int fPage = 0;
    bool fShowColors = true;
    bool fShowThickLines = true;
    QString fLayersVisible = QStringLiteral("FF");
    int fLayoutIndex = -1;
    double fZoom = -1;
    TPoint fZoomOrigin{0, 0};
    int fViewerVersion = 4;
    TQMRViewerType fViewerType = tv_Default;
    int fPathIdx = -1;
    double fAcrobat_Multiplier = -1;
    double fDefaultMultiplier = -1.0;
    QString fDescription;
    bool fWhiteBackground = true;
    bool fFirstOpen = true;
    int fPanWindowHeight = 200;
    int fPanWindowWidth = 200;
    bool FDrawGrid = false;
    double FGridSize = 10.0;
    QString fLayersFrozen = QStringLiteral("00");
    bool FEnableHatches = true;
};

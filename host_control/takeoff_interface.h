#pragma once
// TTakeoffInterface: what the interface form asks of its takeoff interface
// component (the multi-drawing digitizer interface the takeoff windows run
// in). The form sets the component up at creation, hands it the "Main"
// settings, runs its setup dialog and tears it down. For a takeoff it hands
// over the current cell (SRC, DrawingIndex, the scale values, the cell string
// in the drawing list's current cell list) and runs one of the takeoff
// calls. Digitize_Setup, the four takeoff calls and Digitize_Scale_N run
// modal windows; the rest only set and read values.
//
// Every member carries the name of the component's own member, so that an
// adapter to the component forwards each in one line.
//
// The component is made by the factory installed with
// SetTakeoffInterfaceFactory; by default the multi-drawing component
// (TTakeoffInterfaceOSM). With an empty factory the form gets a
// TTakeoffInterfaceValues, which keeps the values and answers Digitize_Setup
// with mrCancel. Tests derive fakes from it.
#include "foundation/qmr_base_const.h"
#include "platform/core/graphic_records.h"
#include "platform/ui/virtual_keys.h"

#include <QString>
#include <QStringList>

#include <cstdint>

#include <functional>
#include <memory>

class QWidget;
class TAdvFormStyler;
class TdlgShellOpenAdv;
class TQMRAdvDrawListOS;
class TQMRDrawingListOS;
class TSelectColorDlg;

using platform::TColor;
using platform::TFont;

// The values the form sets and reads, as (type, name): each gives Name() and
// setName(v).
#define PQ_TAKEOFF_INTERFACE_VALUES(X)                                                                             \
    X(bool, UseRegistry)                                                                                             \
    X(QString, INIFile)                                                                                              \
    X(QString, INISection)                                                                                           \
    X(QString, AppProgram)                                                                                           \
    X(QString, HelpFile)                                                                                             \
    X(QString, InstallPath)                                                                                          \
    X(QString, Caption)                                                                                              \
    X(bool, UseStyles)                                                                                               \
    X(bool, EnableAutoUpdate)                                                                                        \
    X(QString, ReportTitle1)                                                                                         \
    X(QString, ReportTitle2)                                                                                         \
    X(QString, ReportTitle3)                                                                                         \
    X(bool, AutoConvert)                                                                                             \
    X(bool, FastMode)                                                                                                \
    X(bool, OnlyShowTitleNew)                                                                                        \
    X(int, DefaultUnits)                                                                                             \
    X(int, DefaultLengthRounding)                                                                                    \
    X(bool, DefaultRoundUp)                                                                                          \
    X(bool, DualScaleDefault)                                                                                        \
    X(bool, UseDualScaleDefault)                                                                                     \
    X(bool, SuppressAutoscale)                                                                                       \
    X(bool, DefaultCADColor)                                                                                         \
    X(bool, DefaultCADBonW)                                                                                          \
    X(bool, DefaultCADThickLines)                                                                                    \
    X(int, DefaultTheme)                                                                                             \
    X(int, SetupTheme)                                                                                               \
    X(int, Style)                                                                                                    \
    X(QString, StyleFile)                                                                                            \
    X(QString, InternalStyleFile)                                                                                    \
    X(bool, TakeoffCursorColorBlue)

// The takeoff values of the current cell the form hands over and reads back.
#define PQ_TAKEOFF_CELL_VALUES(X)                                                                                  \
    X(QString, SRC)                                                                                                  \
    X(int, DrawingIndex)                                                                                             \
    X(bool, ShowHint)                                                                                                \
    X(int, Units)                                                                                                    \
    X(QString, Scale)                                                                                                \
    X(QString, ScaleY)                                                                                               \
    X(double, Factor)                                                                                                \
    X(double, FactorY)                                                                                               \
    X(double, ScaleSkew)                                                                                             \
    X(bool, DualScale)

class TTakeoffInterface : public TObject {
public:
    ~TTakeoffInterface() override = default;

#define PQ_TAKEOFF_DECLARE(Type, Name)                                                                               \
    virtual Type Name() const = 0;                                                                                   \
    virtual void set##Name(const Type& Value) = 0;
    PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_DECLARE)
    PQ_TAKEOFF_CELL_VALUES(PQ_TAKEOFF_DECLARE)
#undef PQ_TAKEOFF_DECLARE

    // The dialog font of the form (not owned; the form keeps it alive).
    virtual void setFont(const TFont* Font) = 0;
    // The drawing-open dialog the form owns and shares with the takeoff window.
    virtual void setOpenDialog(TdlgShellOpenAdv* Dialog) = 0;
    // Runs the setup dialog; its modal result.
    virtual int Digitize_Setup() = 0;

    // The selected drawing: its file name and whether its format leaves the
    // scale to be measured (AutoScale).
    virtual QString FileName() const = 0;
    virtual bool UseAutoScale() const = 0;
    // The styler of the takeoff window (null: none).
    virtual TAdvFormStyler* FormStyler() const = 0;
    // The takeoff window's draw list and the project's drawing list (null
    // without a takeoff window).
    virtual TQMRAdvDrawListOS* DrawList() const = 0;
    virtual TQMRDrawingListOS* DrawingList() const = 0;
    // The drawing-data text of the current cell ("" without a window).
    virtual QString compressDrawing() = 0;

    // The takeoff calls: 1 done (the value is then written), 2 cancelled or
    // no drawing, 3 error.
    virtual int Digitize_Count(double& nCount) = 0;
    virtual int Digitize_SecLength(double& nLength) = 0;
    virtual int Digitize_ContLength(double& nLength) = 0;
    virtual int Digitize_Area(double& nArea) = 0;
    // The scale measured on the drawing (1 done).
    virtual int Digitize_Scale_N(int& iUnits, QString& sScale, double& nFactor, double& nSkew) = 0;
    // Re-scales the current takeoff with the scale values set.
    virtual double Digitize_ChangeScale() = 0;
    // True while a takeoff window exists.
    virtual bool Digitize_Test() = 0;
    // Adds a cell (row/column form) to the takeoff selection.
    virtual void AddSelectedCell(const QString& sRowCol) = 0;

    // Assigned by the form.
    TNotifyEvent OnHelpAbout;
    TNotifyEvent OnHelpContents;
    TNotifyEvent OnHelpIndex;
    // A network folder of a drawing to be reached through a local folder.
    std::function<void(const QString& Redirect, QString& Mapped)> OnMapRedirect;
    TQMRMessageDialogEvent OnMessageEvent;

    // --- the project and its cells
    // The project's job texts, its data version and the packed version of
    // the program that created it (0 when older than the version texts).
#define PQ_TAKEOFF_PROJECT_VALUES(X)                                                                               \
    X(QString, Job)                                                                                                  \
    X(QString, Location)                                                                                             \
    X(QString, Measurement)                                                                                          \
    X(int, Version)                                                                                                  \
    X(std::uint32_t, CreationVersion)
#define PQ_TAKEOFF_DECLARE(Type, Name)                                                                               \
    virtual Type Name() const = 0;                                                                                   \
    virtual void set##Name(const Type& Value) = 0;
    PQ_TAKEOFF_PROJECT_VALUES(PQ_TAKEOFF_DECLARE)
#undef PQ_TAKEOFF_DECLARE
    // The drawings of the project's drawing list.
    virtual int DrawingCount() const = 0;
    // Empties the takeoff (the drawing list keeps its drawings).
    virtual void Clear() = 0;
    // Makes a drawing-data text (its data lines) the takeoff.
    virtual void Load(const QString& Buffer) = 0;
    // Adds the drawing-data lines of the cell AppendCell (row/column form).
    virtual void Append(const QString& Buffer, const QString& AppendCell) = 0;
    // Empties the cell lists of every drawing.
    virtual void ClearCells() = 0;
    // Empties the project's drawing list and folder pool.
    virtual void InitDrawingData() = 0;
    // Adds one folder line to the folder pool.
    virtual void LoadPathInfo(const QString& PathString) = 0;
    // Adds one drawing-info line, written with project data version Version.
    virtual void LoadDrawingInfo(const QString& DrawingInfo, int Version) = 0;

    // --- drawings by number
    // Absolute drawing numbers. The defaults work on DrawingList() and give
    // "", false or -1 without one; numbers outside the list are the caller's
    // to check. A component with a takeoff window overrides the last four.
    virtual QString PathData() const;
    virtual void setPathData(const QString& Value);
    virtual QString getDrawingInfo(int DrawingNo) const;
    virtual void setDrawingInfo(int DrawingNo, const QString& Value);
    virtual QString getXRefSearchPaths(int DrawingNo) const;
    virtual void setXRefSearchPaths(int DrawingNo, const QString& Value);
    virtual bool getHidden(int DrawingNo) const;
    virtual int VisibleToAbsolute(int Index) const;
    // True when drawing-list entries changed since the takeoff was cleared.
    virtual bool getDrawingListItemChange() const { return false; }
    // OldType -1 takes the loaded drawing's file type and gives true; else
    // whether it equals OldType. False without a takeoff window.
    virtual bool IsSameDrawingType(int& OldType) { (void)OldType; return false; }
    // Lets the user point the current drawing to another file.
    virtual bool ReplaceDrawing() { return false; }
    // Lets the user pick a drawing; its absolute number, -1 when cancelled.
    virtual int digitize_SelectDrawing(int Drawing) { (void)Drawing; return -1; }
    // The folder the drawing browse starts in when the project has none.
    virtual QString DefaultDrawingFilePath() const { return fDefaultDrawingFilePath; }
    virtual void setDefaultDrawingFilePath(const QString& Value) { fDefaultDrawingFilePath = Value; }

    // --- opening drawings (a takeoff window does these; without one
    // nothing is browsed, found or opened)
    // The selected drawing's page.
    virtual int Page() const { return -1; }
    // The folder the last drawing was opened from.
    virtual QString DrawingFilePath() const { return fDrawingFilePath; }
    virtual void setDrawingFilePath(const QString& Value) { fDrawingFilePath = Value; }
    // Browses for drawings: 0 cancelled, 1 one file and page chosen (in
    // FileName and Page), 2 all files of a kind in a folder added, 3 all
    // pages of one document added.
    virtual int BrowseDrawingFile(QString& FileName, int& Page, bool SingleDrawing, bool DrawingManager)
    {
        (void)FileName, (void)Page, (void)SingleDrawing, (void)DrawingManager;
        return 0;
    }
    // The absolute number of the drawing holding file and page; -1 when none.
    virtual int IsAlreadyOpened(const QString& FileName, int Page) const
    {
        (void)FileName, (void)Page;
        return -1;
    }
    // Selects the drawing of file and page, adding it when new.
    virtual void SetFileNamePaged(const QString& FileName, int Page) { (void)FileName, (void)Page; }
    // Opens a drawing in the takeoff window; false when it cannot be opened.
    virtual bool Digitize_OpenDrawingFile(const QString& FileName, int Page, bool RotateDeskew)
    {
        (void)FileName, (void)Page, (void)RotateDeskew;
        return false;
    }
    // True when the scale is asked for after a drawing opened.
    virtual bool ScalePrompt() const { return false; }

    // --- what the drawing manager is given and gives back (a takeoff
    // window answers these; without one they read the defaults below)
    // The visible number of an absolute one (-1: hidden or none).
    virtual int AbsoluteToVisible(int Index) const;
    // The stored cells of a drawing.
    virtual int getCellCount(int DrawingNo) const;
    // Empties the takeoff window's cache of decoded drawings.
    virtual void PurgeCache() {}
    // The shortcut of the takeoff window's action named AName; 0 when none.
    virtual platform::TShortCut GetShortCut(const QString& AName) const { (void)AName; return 0; }
    virtual bool AlwaysSaveChanges() const { return fAlwaysSaveChanges; }
    virtual void setAlwaysSaveChanges(bool Value) { fAlwaysSaveChanges = Value; }
    virtual bool ShowClosePrompt() const { return fShowClosePrompt; }
    virtual void setShowClosePrompt(bool Value) { fShowClosePrompt = Value; }
    virtual bool UseAcrobat() const { return false; }
    virtual bool UseVector() const { return true; }
    virtual bool EnableScrollbars() const { return false; }
    virtual bool HideEmptyLayers() const { return false; }
    virtual TColor SelectionColor() const { return TColor(0xFFFF00); }
    // The takeoff window's colour dialog (not owned; null without a window).
    virtual TSelectColorDlg* SelectColorDlg() const { return nullptr; }

    // --- printing a cell's takeoff (the takeoff window's print preview;
    // without one nothing is printed)
    // True when the takeoff window shows a drawing.
    virtual bool DrawingLoaded() const { return false; }
    // Creates and prepares the print preview; PrintTerminate frees it.
    virtual void PrintInitiate() {}
    virtual void PrintTerminate() {}
    // The print values of the takeoff into the preview.
    virtual void PrintSetup() {}
    // One cell's drawing-data lines (without the marker) to the preview.
    virtual void PrintAppend(const QString& Buffer, const QString& AppendCell) { (void)Buffer, (void)AppendCell; }
    // True when the preview holds takeoffs of several drawings.
    virtual bool MultiDrawingPrint() const { return false; }
    // Shows the print preview of the takeoff and frees it: 1 shown, 3 not
    // possible.
    virtual int Digitize_Print() { return 3; }
    // Asked by the takeoff window before it prints on its own; Result 1
    // prints.
    std::function<void(int& Result)> OnExecuteTitleDialog;

private:
    QString fDefaultDrawingFilePath;
    QString fDrawingFilePath;
    bool fAlwaysSaveChanges = false;
    bool fShowClosePrompt = true;
};

// Keeps the values; the stand-in until a takeoff component is installed. It
// has no takeoff window: no drawing lists, an empty drawing-data text, and
// the takeoff calls give 3, as the component gives without a window.
class TTakeoffInterfaceValues : public TTakeoffInterface {
public:
#define PQ_TAKEOFF_STORE(Type, Name)                                                                                 \
    Type Name() const override { return f##Name; }                                                                   \
    void set##Name(const Type& Value) override { f##Name = Value; }
    PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_STORE)
    PQ_TAKEOFF_CELL_VALUES(PQ_TAKEOFF_STORE)
#undef PQ_TAKEOFF_STORE

    void setFont(const TFont* Font) override { fFont = Font; }
    const TFont* Font() const { return fFont; }
    void setOpenDialog(TdlgShellOpenAdv* Dialog) override { fOpenDialog = Dialog; }
    TdlgShellOpenAdv* OpenDialog() const { return fOpenDialog; }
    int Digitize_Setup() override { return mrCancel; }

    QString FileName() const override { return QString(); }
    bool UseAutoScale() const override { return false; }
    TAdvFormStyler* FormStyler() const override { return nullptr; }
    TQMRAdvDrawListOS* DrawList() const override { return nullptr; }
    TQMRDrawingListOS* DrawingList() const override { return nullptr; }
    QString compressDrawing() override { return QString(); }
    int Digitize_Count(double&) override { return 3; }
    int Digitize_SecLength(double&) override { return 3; }
    int Digitize_ContLength(double&) override { return 3; }
    int Digitize_Area(double&) override { return 3; }
    int Digitize_Scale_N(int&, QString&, double&, double&) override { return 3; }
    double Digitize_ChangeScale() override { return 0; }
    bool Digitize_Test() override { return false; }
    void AddSelectedCell(const QString&) override {}

private:
#define PQ_TAKEOFF_FIELD(Type, Name) Type f##Name{};
    PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_FIELD)
    PQ_TAKEOFF_CELL_VALUES(PQ_TAKEOFF_FIELD)
#undef PQ_TAKEOFF_FIELD
    const TFont* fFont = nullptr;
    TdlgShellOpenAdv* fOpenDialog = nullptr;

    // --- the project and its cells: the values kept, the folder and
    // drawing lines collected; the takeoff itself is not kept.
public:
#define PQ_TAKEOFF_STORE(Type, Name)                                                                                 \
    Type Name() const override { return f##Name; }                                                                   \
    void set##Name(const Type& Value) override { f##Name = Value; }
    PQ_TAKEOFF_PROJECT_VALUES(PQ_TAKEOFF_STORE)
#undef PQ_TAKEOFF_STORE
    int DrawingCount() const override { return static_cast<int>(fDrawingLines.size()); }
    void Clear() override {}
    void Load(const QString&) override {}
    void Append(const QString&, const QString&) override {}
    void ClearCells() override {}
    void InitDrawingData() override
    {
        fPathLines.clear();
        fDrawingLines.clear();
    }
    void LoadPathInfo(const QString& PathString) override { fPathLines.append(PathString); }
    void LoadDrawingInfo(const QString& DrawingInfo, int) override { fDrawingLines.append(DrawingInfo); }
    const QStringList& PathLines() const { return fPathLines; }
    const QStringList& DrawingLines() const { return fDrawingLines; }

private:
#define PQ_TAKEOFF_FIELD(Type, Name) Type f##Name{};
    PQ_TAKEOFF_PROJECT_VALUES(PQ_TAKEOFF_FIELD)
#undef PQ_TAKEOFF_FIELD
    QStringList fPathLines;
    QStringList fDrawingLines;
};

// Makes the takeoff interface component of a new interface form (`Owner`).
using TTakeoffInterfaceFactory = std::function<std::unique_ptr<TTakeoffInterface>(QWidget* Owner)>;
// Installs the factory and returns the previous one; an empty one gives
// every new form a TTakeoffInterfaceValues.
TTakeoffInterfaceFactory SetTakeoffInterfaceFactory(TTakeoffInterfaceFactory Factory);
std::unique_ptr<TTakeoffInterface> CreateTakeoffInterface(QWidget* Owner);

/*
 * Declares the adapter through which code that knows only TTakeoffInterface drives a digitizer
 * component. One object owns one component from construction to destruction, and it holds no copy
 * of the component's values, so a value read back is the component's current one. The property
 * pairs are declared from the same value lists that the source file uses to define them. The
 * factory at the end returns the adapter as a base-class pointer.
 */
#pragma once
// TTakeoffInterfaceOSM: the takeoff interface of the interface form on the
// multi-drawing digitizer component (TQMRAdvDigitizer_InterfaceOSM), which
// creates its takeoff window at construction. Every member forwards to the
// component; the form's event fields are relayed to the component's events
// at construction, so handlers assigned later are reached too.
#include "host_control/takeoff_interface.h"

#include <memory>

// A forward declaration is enough for the reference and the unique_ptr below, and it keeps the
// component's header out of files that include this one. Code that calls members on Component()
// needs the full type and has to include that header itself.
class TQMRAdvDigitizer_InterfaceOSM;

class TTakeoffInterfaceOSM : public TTakeoffInterface {
public:
    TTakeoffInterfaceOSM();
    // The base destructor is virtual, as override requires, so deleting through a
    // TTakeoffInterface pointer also destroys the component.
    ~TTakeoffInterfaceOSM() override;

    // The method is const but the reference is not, so callers can change the component even
    // through a const adapter. The reference is valid only while this object lives.
    TQMRAdvDigitizer_InterfaceOSM& Component() const { return *fComponent; }

// Turns one list entry into a getter and a setter override. The compiler checks override, so an
// entry without a matching virtual pair in the base class fails to build.
#define PQ_TAKEOFF_DECLARE(Type, Name)                                                                               \
    Type Name() const override;                                                                                      \
    void set##Name(const Type& Value) override;
    // A new entry in one of these lists needs matching Name and setName members on the component,
    // since the source file expands the same lists into calls to them.
    PQ_TAKEOFF_INTERFACE_VALUES(PQ_TAKEOFF_DECLARE)
    PQ_TAKEOFF_CELL_VALUES(PQ_TAKEOFF_DECLARE)
    PQ_TAKEOFF_PROJECT_VALUES(PQ_TAKEOFF_DECLARE)
#undef PQ_TAKEOFF_DECLARE

    void setFont(const TFont* Font) override;
    void setOpenDialog(TdlgShellOpenAdv* Dialog) override;
    int Digitize_Setup() override;
    QString FileName() const override;
    bool UseAutoScale() const override;
    TAdvFormStyler* FormStyler() const override;
    // Can be null, when the component has no window.
    TQMRAdvDrawListOS* DrawList() const override;
    TQMRDrawingListOS* DrawingList() const override;
    QString compressDrawing() override;
    int Digitize_Count(double& nCount) override;
    int Digitize_SecLength(double& nLength) override;
    int Digitize_ContLength(double& nLength) override;
    int Digitize_Area(double& nArea) override;
    int Digitize_Scale_N(int& iUnits, QString& sScale, double& nFactor, double& nSkew) override;
    double Digitize_ChangeScale() override;
    bool Digitize_Test() override;
    void AddSelectedCell(const QString& sRowCol) override;

    int DrawingCount() const override;
    void Clear() override;
    void Load(const QString& Buffer) override;
    // Has no effect while DrawList() is null.
    void Append(const QString& Buffer, const QString& AppendCell) override;
    void ClearCells() override;
    void InitDrawingData() override;
    void LoadPathInfo(const QString& PathString) override;
    void LoadDrawingInfo(const QString& DrawingInfo, int Version) override;

    // Drawings by number and opening drawings: the component's and its
    // window's own.
    QString PathData() const override;
    void setPathData(const QString& Value) override;
    QString getDrawingInfo(int DrawingNo) const override;
    // DrawingNo reaches the component as given; no range is applied in this class.
    void setDrawingInfo(int DrawingNo, const QString& Value) override;
    bool getHidden(int DrawingNo) const override;
    int VisibleToAbsolute(int Index) const override;
    int AbsoluteToVisible(int Index) const override;
    bool getDrawingListItemChange() const override;
    bool IsSameDrawingType(int& OldType) override;
    bool ReplaceDrawing() override;
    int digitize_SelectDrawing(int Drawing) override;
    QString DefaultDrawingFilePath() const override;
    void setDefaultDrawingFilePath(const QString& Value) override;
    int Page() const override;
    QString DrawingFilePath() const override;
    void setDrawingFilePath(const QString& Value) override;
    int BrowseDrawingFile(QString& FileName, int& Page, bool SingleDrawing, bool DrawingManager) override;
    int IsAlreadyOpened(const QString& FileName, int Page) const override;
    void SetFileNamePaged(const QString& FileName, int Page) override;
    bool Digitize_OpenDrawingFile(const QString& FileName, int Page, bool RotateDeskew) override;
    bool ScalePrompt() const override;

    // The drawing manager's exchange.
    int getCellCount(int DrawingNo) const override;
    void PurgeCache() override;
    platform::TShortCut GetShortCut(const QString& AName) const override;
    bool AlwaysSaveChanges() const override;
    void setAlwaysSaveChanges(bool Value) override;
    bool ShowClosePrompt() const override;
    void setShowClosePrompt(bool Value) override;
    bool UseAcrobat() const override;
    bool UseVector() const override;
    bool EnableScrollbars() const override;
    bool HideEmptyLayers() const override;
    TColor SelectionColor() const override;
    TSelectColorDlg* SelectColorDlg() const override;

    // Printing: the component's print preview.
    bool DrawingLoaded() const override;
    void PrintInitiate() override;
    void PrintTerminate() override;
    void PrintSetup() override;
    void PrintAppend(const QString& Buffer, const QString& AppendCell) override;
    bool MultiDrawingPrint() const override;
    int Digitize_Print() override;

private:
    // Sole owner of the component. It is set in the constructor and not replaced, which is why the
    // methods use it without a null test. A replacement would lack the event relays, because they
    // are installed on the first component only.
    std::unique_ptr<TQMRAdvDigitizer_InterfaceOSM> fComponent;
};

// The factory the interface form uses unless another one is installed.
std::unique_ptr<TTakeoffInterface> CreateTakeoffInterfaceOSM(QWidget* Owner);

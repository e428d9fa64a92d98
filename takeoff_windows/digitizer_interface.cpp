/*
 * Lets a host program run takeoffs and reach their settings through one component, without
 * touching the control window itself. Reads and writes are passed on to the window or its draw
 * list, and while these do not exist a read gives a default. A scale text is looked up in the
 * standard table, and the factor found goes to the draw list as it is and to the window adjusted
 * for the units. The count, length, area and print calls go through the window's StartFunction,
 * and a measured value is fetched only after result 1. The derived class adds access to the
 * drawing list, the window's events and the form's stored position key.
 */
#include "takeoff_windows/digitizer_interface.h"

#include "foundation/standard_tables.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/drawing_list.h"
#include "takeoff_windows/print_preview.h"

TQMRAdvCustomDigitizerInterface::TQMRAdvCustomDigitizerInterface(QObject* owner) : QObject(owner) {}
TQMRAdvCustomDigitizerInterface::~TQMRAdvCustomDigitizerInterface() = default;

void TQMRAdvCustomDigitizerInterface::Loaded()
{
    // The trailing space matters, since a suffix such as (Count) is appended directly. A caption
    // that is already set is kept.
    if (fCaption.isEmpty())
        fCaption = QStringLiteral("Digitizer Control ");
}

int TQMRAdvCustomDigitizerInterface::doMessage(const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                                               TMsgDlgButtons AButtons, int AHelpContext, TMsgDlgBtn ADefaultButton)
{
    // Reset first, so that without a handler, or with one that sets no answer, the result is 0 and
    // not the answer to an earlier message.
    FMessageResult = 0;
    if (OnMessageEvent)
        OnMessageEvent(ACaption, AMessage, AType, AButtons, AHelpContext, ADefaultButton, FMessageResult, this);
    return FMessageResult;
}

// ---------------------------------------------------------------------------
// Forwarding properties
// ---------------------------------------------------------------------------

QString TQMRAdvCustomDigitizerInterface::AppProgram() const { return drawList() ? drawList()->AppProgram() : QString(); }
void TQMRAdvCustomDigitizerInterface::setAppProgram(const QString& v)
{
    // Without a draw list the value is dropped, not kept for later. The other setters that only
    // forward behave the same way.
    if (auto* dl = drawList())
        dl->setAppProgram(v);
}

bool TQMRAdvCustomDigitizerInterface::DualScale() const { return drawList() && drawList()->DualScale(); }
void TQMRAdvCustomDigitizerInterface::setDualScale(bool v)
{
    if (auto* dl = drawList())
        dl->setDualScale(v);
}

// 1.0 stands in when there is no draw list, so a caller that multiplies by the factor leaves its
// lengths unchanged.
double TQMRAdvCustomDigitizerInterface::Factor() const { return drawList() ? drawList()->Factor() : 1.0; }
double TQMRAdvCustomDigitizerInterface::FactorY() const { return drawList() ? drawList()->FactorY() : 1.0; }

void TQMRAdvCustomDigitizerInterface::setFactorY(double v)
{
    auto* dl = drawList();
    // Y has a factor of its own only with a dual scale. Otherwise the call is ignored, because
    // SetFactor already supplies the value for both directions.
    if (!dl || !dl->DualScale())
        return;
    dl->setFactorY(v);
    // The draw list keeps the plain factor and the window the one adjusted for its units. The two
    // must be set together or measuring and stored data drift apart.
    fFrmDigCtrl->setAdjFactorY(adjusted(v, fFrmDigCtrl->Units()));
}

TAdvFormStyler* TQMRAdvCustomDigitizerInterface::FormStyler() const
{
    return fFrmDigCtrl ? fFrmDigCtrl->afsTakeoff : nullptr;
}

quint64 TQMRAdvCustomDigitizerInterface::Handle() const
{
    // internalWinId gives 0 while no native window exists, where winId would create one just
    // because it was asked.
    return fFrmDigCtrl ? static_cast<quint64>(fFrmDigCtrl->internalWinId()) : 0;
}

QString TQMRAdvCustomDigitizerInterface::InternalStyleFile() const
{
    return fFrmDigCtrl ? fFrmDigCtrl->InternalStyleFile() : QString();
}
void TQMRAdvCustomDigitizerInterface::setInternalStyleFile(const QString& v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setInternalStyleFile(v);
}

TColor TQMRAdvCustomDigitizerInterface::LineColor() const { return drawList() ? drawList()->LineColor() : 0; }
void TQMRAdvCustomDigitizerInterface::setLineColor(TColor v)
{
    // The write goes through the window although the read comes from the draw list, so the window
    // has the chance to update its own controls.
    if (fFrmDigCtrl)
        fFrmDigCtrl->setLineColor(v);
}

QString TQMRAdvCustomDigitizerInterface::Job() const { return drawList() ? drawList()->Job() : QString(); }
void TQMRAdvCustomDigitizerInterface::setJob(const QString& v)
{
    if (auto* dl = drawList())
        dl->setJob(v);
}
QString TQMRAdvCustomDigitizerInterface::Location() const { return drawList() ? drawList()->Location() : QString(); }
void TQMRAdvCustomDigitizerInterface::setLocation(const QString& v)
{
    if (auto* dl = drawList())
        dl->setLocation(v);
}
QString TQMRAdvCustomDigitizerInterface::Measurement() const
{
    return drawList() ? drawList()->Measurement() : QString();
}
void TQMRAdvCustomDigitizerInterface::setMeasurement(const QString& v)
{
    if (auto* dl = drawList())
        dl->setMeasurement(v);
}

bool TQMRAdvCustomDigitizerInterface::OnlyShowTitleNew() const
{
    return fFrmDigCtrl && fFrmDigCtrl->OnlyShowTitleNew();
}
void TQMRAdvCustomDigitizerInterface::setOnlyShowTitleNew(bool v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setOnlyShowTitleNew(v);
}

QString TQMRAdvCustomDigitizerInterface::Scale() const { return drawList() ? drawList()->Scale() : QString(); }
double TQMRAdvCustomDigitizerInterface::ScaleSkew() const { return drawList() ? drawList()->ScaleSkew() : 0; }
void TQMRAdvCustomDigitizerInterface::setScaleSkew(double v)
{
    if (auto* dl = drawList())
        dl->setScaleSkew(v);
}
QString TQMRAdvCustomDigitizerInterface::ScaleY() const { return drawList() ? drawList()->YScale() : QString(); }

QString TQMRAdvCustomDigitizerInterface::SheetDescription() const
{
    return drawList() ? drawList()->SheetDescription() : QString();
}
void TQMRAdvCustomDigitizerInterface::setSheetDescription(const QString& v)
{
    if (auto* dl = drawList())
        dl->setSheetDescription(v);
}

QString TQMRAdvCustomDigitizerInterface::SRC() const { return drawList() ? drawList()->SRC() : QString(); }

TTMSStyle TQMRAdvCustomDigitizerInterface::Style() const
{
    const TAdvFormStyler* s = FormStyler();
    // Without a window there is no styler to ask, and tsCustom is reported.
    return s ? s->Style() : tsCustom;
}
void TQMRAdvCustomDigitizerInterface::setStyle(TTMSStyle v)
{
    // Through the window: a new style may change its frame.
    if (fFrmDigCtrl)
        fFrmDigCtrl->setTheme(v);
}

int TQMRAdvCustomDigitizerInterface::Units() const { return drawList() ? drawList()->Units() : 1; }
void TQMRAdvCustomDigitizerInterface::setUnits(int v)
{
    if (!fFrmDigCtrl)
        return;
    // The window and the draw list each get the units. The window's draw list must exist here, as
    // it is used without a check.
    fFrmDigCtrl->setUnits(v);
    fFrmDigCtrl->DrawList()->setUnits(v);
}

void TQMRAdvCustomDigitizerInterface::setSheet(const QString&)
{
    // The sheet's name is not used. The call works out the window's factor afresh from the stored
    // one and then reports the change.
    if (auto* dl = drawList())
        fFrmDigCtrl->setAdjFactor(adjusted(dl->Factor(), fFrmDigCtrl->Units()));
    // Raised even when there is no draw list and nothing was recalculated.
    if (OnSheetChange)
        OnSheetChange(this);
}

// ---------------------------------------------------------------------------
// Scales
// ---------------------------------------------------------------------------

namespace {
// The factor of the first standard-scale row of the units' table named
// exactly Text; rows with an empty name never match.
bool standardFactor(int Units, const QString& Text, double& Factor)
{
    if (Text.isEmpty())
        return false;
    for (const auto& row : StandardScaleTable(Units)) {
        // The comparison is exact, including case and spaces. Factor is written only on a match,
        // so after a false the caller's variable still has its old value.
        if (!row.Scale.isEmpty() && row.Scale == Text) {
            Factor = row.Factor;
            return true;
        }
    }
    return false;
}
} // namespace

void TQMRAdvCustomDigitizerInterface::setScale(const QString& v)
{
    auto* dl = drawList();
    if (!dl)
        return;
    dl->setScale(v);
    // With a single scale the Y text follows the X text. With a dual scale it is left for
    // setScaleY.
    if (!dl->DualScale())
        dl->setYScale(v);
    double factor = 0;
    // A text that is not in the table is stored, but the factor stays as it was, so for a scale of
    // its own the caller must call SetFactor as well.
    if (standardFactor(dl->Units(), v, factor))
        SetFactor(factor);
}

void TQMRAdvCustomDigitizerInterface::setScaleY(const QString& v)
{
    auto* dl = drawList();
    if (!dl)
        return;
    // The text is stored with a single scale too. The factor is not, because setFactorY checks for
    // a dual scale itself.
    dl->setYScale(v);
    double factor = 0;
    if (standardFactor(dl->Units(), v, factor))
        setFactorY(factor);
}

void TQMRAdvCustomDigitizerInterface::NewDrawing()
{
    if (!fFrmDigCtrl)
        return;
    // An empty text matches no standard row, so this clears the text alone. That is why the factor
    // is set to 0 in a step of its own.
    setScale(QString());
    SetFactor(0);
    setSheetDescription(QString());
    fFrmDigCtrl->DrawList()->Empty();
}

// ---------------------------------------------------------------------------
// Virtual operations
// ---------------------------------------------------------------------------

void TQMRAdvCustomDigitizerInterface::SetRounding(int Value)
{
    if (auto* dl = drawList())
        dl->setRounding(Value);
}

int TQMRAdvCustomDigitizerInterface::GetRounding() { return drawList() ? drawList()->Rounding() : 0; }

void TQMRAdvCustomDigitizerInterface::SetFactor(double Value)
{
    auto* dl = drawList();
    if (!dl)
        return;
    // The value is stored as given, so 0 is accepted here, as NewDrawing needs.
    dl->setFactor(Value);
    // The window's setter also gives Y the value unless the scale is dual.
    fFrmDigCtrl->setAdjFactor(adjusted(Value, fFrmDigCtrl->Units()));
}

void TQMRAdvCustomDigitizerInterface::SetSRC(const QString& Value)
{
    if (auto* dl = drawList())
        dl->setSRC(Value);
    // Raised after the value is stored, so a handler that reads SRC gets the new one. It is raised
    // without a draw list as well.
    if (OnSheetChange)
        OnSheetChange(this);
}

// Only remembered here. The derived class overrides this to pass the key on to the window's
// FormPosSaver1.
void TQMRAdvCustomDigitizerInterface::SetRegKey(const QString& Value) { fRegKey = Value; }

void TQMRAdvCustomDigitizerInterface::SetINIFile(const QString& Value)
{
    // The component keeps its own copy, so the value is not lost while there is no window to take
    // it.
    fINIFile = Value;
    if (fFrmDigCtrl)
        fFrmDigCtrl->setINIFile(Value);
}

void TQMRAdvCustomDigitizerInterface::SetINISection(const QString& Value)
{
    fINISection = Value;
    if (fFrmDigCtrl)
        fFrmDigCtrl->setINISection(Value);
}

void TQMRAdvCustomDigitizerInterface::SetUseRegistry(bool Value)
{
    fUseRegistry = Value;
    if (fFrmDigCtrl)
        fFrmDigCtrl->setUseRegistry(Value);
}

bool TQMRAdvCustomDigitizerInterface::Digitize_Test() { return !fFrmDigCtrl.isNull(); }

int TQMRAdvCustomDigitizerInterface::DoStartFunction(const QString& Suffix, TTabletAction Action)
{
    // Result 3 means that there is no window, and nothing has been started.
    if (!Digitize_Test())
        return 3;
    fFrmDigCtrl->setHelpFile(fHelpFile);
    // The same default as in Loaded, for a component whose caption is empty at this point.
    const QString prefix = fCaption.isEmpty() ? QStringLiteral("Digitizer Control ") : fCaption;
    return fFrmDigCtrl->StartFunction(prefix + Suffix, Action);
}

int TQMRAdvCustomDigitizerInterface::takeoff(const QString& Suffix, TTabletAction Action, double& Value,
                                             double (TfrmAdvDigCtrl_VB::*Read)() const)
{
    const int result = DoStartFunction(Suffix, Action);
    // Value is written only after result 1, so with any other result the caller keeps the number
    // it passed in. The window is checked again because it may have gone away while StartFunction
    // ran.
    if (result == 1 && fFrmDigCtrl)
        Value = (fFrmDigCtrl.data()->*Read)();
    return result;
}

int TQMRAdvCustomDigitizerInterface::Digitize_Count(double& nCount)
{
    // As an example of the path: the suffix and taCount go to StartFunction, and after result 1
    // the window's digCount is copied into nCount. The length and area calls differ only in
    // suffix, action and getter.
    return takeoff(QStringLiteral("(Count)"), taCount, nCount, &TfrmAdvDigCtrl_VB::digCount);
}

int TQMRAdvCustomDigitizerInterface::Digitize_SecLength(double& nLength)
{
    return takeoff(QStringLiteral("(Section Length)"), taSecLine, nLength, &TfrmAdvDigCtrl_VB::digLength);
}

int TQMRAdvCustomDigitizerInterface::Digitize_ContLength(double& nLength)
{
    // Section and continuous length both read digLength. What tells them apart is the action
    // handed to the window.
    return takeoff(QStringLiteral("(Continuous Length)"), taContLine, nLength, &TfrmAdvDigCtrl_VB::digLength);
}

int TQMRAdvCustomDigitizerInterface::Digitize_Area(double& nArea)
{
    return takeoff(QStringLiteral("(Area)"), taArea, nArea, &TfrmAdvDigCtrl_VB::digArea);
}

int TQMRAdvCustomDigitizerInterface::Digitize_Print(const platform::StringList& sPrintCells)
{
    if (!Digitize_Test())
        return 3;
    // The caller frees its list after the call: the draw list prints from
    // the component's own copy.
    fPrintCells = sPrintCells;
    // The draw list gets a pointer to the member, not a copy, so this component must outlive its
    // use. The next print call replaces the contents behind the same pointer.
    fFrmDigCtrl->DrawList()->setPrintCells(&fPrintCells);
    const QString prefix = fCaption.isEmpty() ? QStringLiteral("Digitizer Control ") : fCaption;
    return fFrmDigCtrl->StartFunction(prefix + QStringLiteral("(Print)"), taPrint);
}

double TQMRAdvCustomDigitizerInterface::Digitize_ChangeScale()
{
    // Returns what ReScale gives. The 0 further down is the answer when there is no window, after
    // the message has been raised.
    if (Digitize_Test())
        return fFrmDigCtrl->ReScale();
    // The default button (Retry) is not in the set; the presenter ignores it.
    doMessage(QStringLiteral("ChangeScale"), QStringLiteral("Digitize Test failed."), mtInformation,
              TMsgDlgButtons{mbOK}, 0, mbRetry);
    return 0;
}

// ---------------------------------------------------------------------------
// The VB class
// ---------------------------------------------------------------------------

TQMRAdvCustomDigitizerInterfaceVB::TQMRAdvCustomDigitizerInterfaceVB(QObject* owner)
    : TQMRAdvCustomDigitizerInterface(owner)
{
}

void TQMRAdvCustomDigitizerInterfaceVB::setButtonKey(const QString& v)
{
    fBtnKey = v;
    // The two parts are joined without a separator, so the key Main becomes MainControl Form.
    // SetRegKey writes to the same place, and whichever is called last decides.
    if (fFrmDigCtrl)
        fFrmDigCtrl->FormPosSaver1->setRegKey(v + QStringLiteral("Control Form"));
}

QString TQMRAdvCustomDigitizerInterfaceVB::HelpFile() const
{
    // While a window exists its value counts, even if it was changed there. The component's own
    // copy answers otherwise, and DoStartFunction hands that copy to the window before each
    // takeoff.
    return fFrmDigCtrl ? fFrmDigCtrl->HelpFile() : fHelpFile;
}

void TQMRAdvCustomDigitizerInterfaceVB::setHelpFile(const QString& v)
{
    fHelpFile = v;
    if (fFrmDigCtrl)
        fFrmDigCtrl->setHelpFile(v);
}

// Makes a getter and a setter for an event that lives in the window. The component keeps no copy:
// without a window the getter returns an empty event and a handler that is set is dropped, so
// handlers have to be set once the window is there.
#define PQ_WINDOW_EVENT(Name)                                                                                          \
    TNotifyEvent TQMRAdvCustomDigitizerInterfaceVB::Name() const                                                       \
    {                                                                                                                  \
        return fFrmDigCtrl ? fFrmDigCtrl->Name : TNotifyEvent();                                                       \
    }                                                                                                                  \
    void TQMRAdvCustomDigitizerInterfaceVB::set##Name(TNotifyEvent v)                                                  \
    {                                                                                                                  \
        if (fFrmDigCtrl)                                                                                               \
            fFrmDigCtrl->Name = std::move(v);                                                                          \
    }
PQ_WINDOW_EVENT(OnHelpAbout)
PQ_WINDOW_EVENT(OnHelpContents)
PQ_WINDOW_EVENT(OnHelpDigitizerInfo)
PQ_WINDOW_EVENT(OnHelpIndex)
#undef PQ_WINDOW_EVENT

bool TQMRAdvCustomDigitizerInterfaceVB::AllCells() const { return fFrmDigCtrl && fFrmDigCtrl->AllCells(); }
void TQMRAdvCustomDigitizerInterfaceVB::setAllCells(bool v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setAllCells(v);
}

QString TQMRAdvCustomDigitizerInterfaceVB::StyleFile() const
{
    return fFrmDigCtrl ? fFrmDigCtrl->StyleFile() : QString();
}
void TQMRAdvCustomDigitizerInterfaceVB::setStyleFile(const QString& v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setStyleFile(v);
}

QString TQMRAdvCustomDigitizerInterfaceVB::DrawingData() const
{
    return fFrmDigCtrl ? fFrmDigCtrl->DrawingData() : QString();
}

int TQMRAdvCustomDigitizerInterfaceVB::DrawingIndex() const
{
    TQMRCustomDrawingList* l = fFrmDigCtrl ? fFrmDigCtrl->DrawingList() : nullptr;
    // A window may have no drawing list, and that gives 0 as well.
    return l ? l->DrawingIndex() : 0;
}

void TQMRAdvCustomDigitizerInterfaceVB::setDrawingIndex(int v)
{
    if (TQMRCustomDrawingList* l = fFrmDigCtrl ? fFrmDigCtrl->DrawingList() : nullptr)
        l->setDrawingIndex(v);
}

bool TQMRAdvCustomDigitizerInterfaceVB::FastMode() const { return fFrmDigCtrl && fFrmDigCtrl->FastMode(); }
void TQMRAdvCustomDigitizerInterfaceVB::setFastMode(bool v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setFastMode(v);
}

void TQMRAdvCustomDigitizerInterfaceVB::setFont(const QFont& v)
{
    fFont = v;
    // Records that a font was set on purpose, which the value of fFont alone cannot show.
    fHasFont = true;
    if (fFrmDigCtrl)
        fFrmDigCtrl->SetFont(v);
}

bool TQMRAdvCustomDigitizerInterfaceVB::RoundUp() const { return fFrmDigCtrl && fFrmDigCtrl->RoundUp(); }
void TQMRAdvCustomDigitizerInterfaceVB::setRoundUp(bool v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setRoundUp(v);
}

TColor TQMRAdvCustomDigitizerInterfaceVB::SelectionColor() const
{
    // Without a window the answer is cyan, since a TColor has red in its lowest byte.
    return fFrmDigCtrl ? fFrmDigCtrl->SelectionColor() : TColor(0xFFFF00);
}
void TQMRAdvCustomDigitizerInterfaceVB::setSelectionColor(TColor v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setSelectionColor(v);
}

bool TQMRAdvCustomDigitizerInterfaceVB::UseStyles() const { return fFrmDigCtrl && fFrmDigCtrl->UseStyles(); }
void TQMRAdvCustomDigitizerInterfaceVB::setUseStyles(bool v)
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->setUseStyles(v);
}

int TQMRAdvCustomDigitizerInterfaceVB::Version() const { return drawList() ? drawList()->Version() : 0; }
void TQMRAdvCustomDigitizerInterfaceVB::setVersion(int v)
{
    if (auto* dl = drawList())
        dl->setVersion(v);
}

void TQMRAdvCustomDigitizerInterfaceVB::SetRegKey(const QString& Value)
{
    // The base class stores the key first, so it is kept even when there is no window to receive
    // it.
    TQMRAdvCustomDigitizerInterface::SetRegKey(Value);
    if (fFrmDigCtrl)
        fFrmDigCtrl->FormPosSaver1->setRegKey(Value);
}

int TQMRAdvCustomDigitizerInterfaceVB::GetDrawingCount()
{
    TQMRCustomDrawingList* l = fFrmDigCtrl ? fFrmDigCtrl->DrawingList() : nullptr;
    // Callers can tell two cases apart: -1 means no window, 0 a window whose drawing list is
    // missing or empty.
    if (!fFrmDigCtrl)
        return -1;
    return l ? l->Count() : 0;
}

// The count follows from the drawing list, so an assigned value is ignored.
void TQMRAdvCustomDigitizerInterfaceVB::SetDrawingCount(int) {}

QString TQMRAdvCustomDigitizerInterfaceVB::getDrawingNameExt(const QString& SRC)
{
    return drawList() ? drawList()->ExtDrawingName(SRC) : QString();
}

void TQMRAdvCustomDigitizerInterfaceVB::InitDrawingData()
{
    // Only a list of this type is emptied, and any other kind is left alone. The cast of a null
    // pointer gives null, so one test also covers a missing window or list.
    if (auto* l = dynamic_cast<TQMRDrawingListOS*>(fFrmDigCtrl ? fFrmDigCtrl->DrawingList() : nullptr))
        l->Empty();
}

void TQMRAdvCustomDigitizerInterfaceVB::LoadDrawingInfo(const QString& DrawingInfo, int)
{
    // The second argument is not used, and the text is handed over whole. With another kind of
    // list the call has no effect.
    if (auto* l = dynamic_cast<TQMRDrawingListOS*>(fFrmDigCtrl ? fFrmDigCtrl->DrawingList() : nullptr))
        l->LoadDrawingInfo(DrawingInfo);
}

void TQMRAdvCustomDigitizerInterfaceVB::Clear()
{
    if (auto* dl = drawList())
        dl->Clear();
}

bool TQMRAdvCustomDigitizerInterfaceVB::getHidden(int iDwg) { return fFrmDigCtrl && fFrmDigCtrl->getHidden(iDwg); }

void TQMRAdvCustomDigitizerInterfaceVB::ClearCells()
{
    if (auto* dl = drawList())
        dl->ClearCellLists();
}

void TQMRAdvCustomDigitizerInterfaceVB::Restore()
{
    if (fFrmDigCtrl)
        fFrmDigCtrl->FormPosSaver1->Restore();
}

int TQMRAdvCustomDigitizerInterfaceVB::getCellCount(int DrawingNo)
{
    auto* l = dynamic_cast<TQMRDrawingListOS*>(fFrmDigCtrl ? fFrmDigCtrl->DrawingList() : nullptr);
    // 0 is also the answer when the list is missing or of another type, so it does not prove that
    // the drawing exists.
    return l ? l->getCellCount(DrawingNo) : 0;
}

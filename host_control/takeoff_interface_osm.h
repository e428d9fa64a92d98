#pragma once
// TTakeoffInterfaceOSM: the takeoff interface of the interface form on the
// multi-drawing digitizer component (TQMRAdvDigitizer_InterfaceOSM), which
// creates its takeoff window at construction. Every member forwards to the
// component; the form's event fields are relayed to the component's events
// at construction, so handlers assigned later are reached too.
#include "host_control/takeoff_interface.h"

#include <memory>

class TQMRAdvDigitizer_InterfaceOSM;

class TTakeoffInterfaceOSM : public TTakeoffInterface {
public:
    TTakeoffInterfaceOSM();
    ~TTakeoffInterfaceOSM() override;

    TQMRAdvDigitizer_InterfaceOSM& Component() const { return *fComponent; }

#define PQ_TAKEOFF_DECLARE(Type, Name)                                                                               \
    Type Name() const override;                                                                                      \
    void set##Name(const Type& Value) override;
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
    void Append(const QString& Buffer, const QString& AppendCell) override;
    void ClearCells() override;
    void InitDrawingData() override;
    void LoadPathInfo(const QString& PathString) override;
    void LoadDrawingInfo(const QString& DrawingInfo, int Version) override;

private:
    std::unique_ptr<TQMRAdvDigitizer_InterfaceOSM> fComponent;
};

// The factory the interface form uses unless another one is installed.
std::unique_ptr<TTakeoffInterface> CreateTakeoffInterfaceOSM(QWidget* Owner);

#pragma once
// TdlgAdvUpdateDrawing: asks how far a drawing's new folder applies. The
// caller reads updateType after mrOk and hands it to the drawing list's
// path update: 0 this drawing only, 1 every drawing with the same folder,
// 2 every drawing moves to the new folder (offered only with AllDrawings,
// which the callers set when the project keeps its drawings in one folder).
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

class TdlgAdvUpdateDrawing : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvUpdateDrawing(QWidget* parent = nullptr);

    TQMRAdvOfficeRadioGroup* rgUpdateType = nullptr;

    // True adds the third choice when it is missing, False removes it.
    // Reads True when the group has exactly three items.
    bool AllDrawings() const;
    void setAllDrawings(bool Value);
    // The chosen item; a value outside the items changes nothing.
    int updateType() const;
    void setUpdateType(int Value);
};

#pragma once
// TdlgAdvSelPageL: the choice of a page of a multi-page raster file. The
// caller sets FileName and NumPages (and Bits when it wants them) and reads
// PageNo after mrOk. The preview shows a page only once the user changes
// the page number; a page that cannot be loaded leaves the preview as it
// was.
#include "foundation/base_dialog.h"
#include "foundation/themed_controls.h"

class QLabel;
class TQMRLEADImageView;

class TdlgAdvSelPageL : public TdlgAdvBasePanelNP {
    Q_OBJECT
public:
    explicit TdlgAdvSelPageL(QWidget* parent = nullptr);
    ~TdlgAdvSelPageL() override;

    TQMRLEADImageView* QMRLEADImage1 = nullptr;
    QLabel* lblPage = nullptr;
    TQMRAdvSpinEdit* sePage = nullptr;

    QString FileName() const { return fFileName; }
    void setFileName(const QString& Value) { fFileName = Value; }
    int Bits() const { return fBits; }
    void setBits(int Value) { fBits = Value; }
    // The page edit's maximum.
    int NumPages() const;
    void setNumPages(int Value);
    int PageNo() const;

    // Closing puts back the screen cursor the showing found.
    void done(int r) override;

protected:
    void FormShow() override;
    void pnlButtonsResize() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void sePageChange();
    QString fFileName;
    bool fBusy = false;
    int fOldCursor = 0;
    int fBits = 0;
};

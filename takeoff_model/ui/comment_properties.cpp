/*
 * Lets a user edit a comment's text, font, line style, line width and colour, and measures the
 * rectangle the comment needs. The wrapper holds the settings between runs: InitDialog loads them
 * into a form, and Execute copies them back after OK and destroys the form. The form keeps two
 * fonts, the comment's real one, which the measuring uses, and one for display in the memo, whose
 * size does not follow the real one. A line colour change is written to both fonts.
 */
#include "takeoff_model/ui/comment_properties.h"

#include "foundation/font_strings.h"
#include "platform/core/numbers.h"
#include "platform/ui/help.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Accepts any mix of line breaks and drops one final empty piece, so "A\r\nB\n" gives A and B, and
// an empty text gives no lines at all. A blank line in the middle is kept.
QStringList splitLines(const QString& Text)
{
    QString t = Text;
    // The pairs must go first. If the lone carriage returns were replaced before them, each pair
    // would turn into two breaks and add a blank line.
    t.replace(CRLF, QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    return lines;
}

// The colour is passed in because a QFont carries none. A QFont sized in pixels reports a point
// size of -1, so its size goes in as a negative height instead: 16 pixels become a height of -16.
TFont fontFromQFont(const QFont& f, TColor Color)
{
    TFont font;
    font.setName(f.family());
    if (f.pointSize() > 0)
        font.setSize(f.pointSize());
    else if (f.pixelSize() > 0)
        font.setHeight(-f.pixelSize());
    platform::TFontStyles styles;
    if (f.bold())
        styles.include(platform::fsBold);
    if (f.italic())
        styles.include(platform::fsItalic);
    if (f.underline())
        styles.include(platform::fsUnderline);
    if (f.strikeOut())
        styles.include(platform::fsStrikeOut);
    font.setStyle(styles);
    font.setColor(Color);
    return font;
}

// The way back from fontFromQFont, without the colour, which the caller has to apply by other
// means. Qt rejects point sizes of zero or less, so such a size leaves the default in place.
QFont qfontOf(const TFont& f)
{
    QFont q(f.Name());
    if (f.Size() > 0)
        q.setPointSize(f.Size());
    q.setBold(f.Style().contains(platform::fsBold));
    q.setItalic(f.Style().contains(platform::fsItalic));
    q.setUnderline(f.Style().contains(platform::fsUnderline));
    q.setStrikeOut(f.Style().contains(platform::fsStrikeOut));
    return q;
}

} // namespace

// The result is relative to the text's origin, so its left and top are negative. Lines are joined
// without a final break.
TAnnotationRect MeasureCommentRect(const QStringList& Lines, const TFont& Font, double Zoom, int LineWidth)
{
    const QString text = Lines.join(CRLF);
    const int a = platform::TruncToInt(Font.Size() * Zoom);
    QSizeF size;
    // Below 6 points the text is measured at full size and the result is scaled. With size 8 and
    // zoom 0.5 the zoomed size is 4, so a text 100 wide at size 8 counts as 50. With size 12 and
    // zoom 1.5 it is measured directly at 18.
    if (a < 6) {
        const QSizeF s = MeasureAnnotationText(text, AnnotationPaintFont(Font, Font.Size()));
        size = QSizeF(s.width() * Zoom, s.height() * Zoom);
    } else {
        size = MeasureAnnotationText(text, AnnotationPaintFont(Font, a));
    }
    // Room for the line plus 2 on each side. Line width 2 gives a margin of 4, so a text 50 wide
    // runs from -4 to 54.
    const int margin = LineWidth + 2;
    TAnnotationRect r;
    r.Left = -margin;
    r.Top = -margin;
    r.Right = r.Left + platform::RoundToInt(size.width()) + 2 * margin;
    r.Bottom = r.Top + platform::RoundToInt(size.height()) + 2 * margin;
    return r;
}

// A font passes only with a family name, a positive size in points or pixels, and a family the
// font database lists, compared without regard to case.
bool IsUsableAnnotationFont(const QFont& Font)
{
    if (Font.family().isEmpty() || (Font.pointSize() <= 0 && Font.pixelSize() <= 0))
        return false;
    const QStringList families = QFontDatabase::families();
    return families.contains(Font.family(), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------
// TdlgAdvAnnotate
// ---------------------------------------------------------------------------

TdlgAdvAnnotate::TdlgAdvAnnotate(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvAnnotate"));
    SetDialogCaption(QStringLiteral("Comment Properties"));
    setMinimumSize(340, 360);
    setBorderStyle(bsSizeable);

    pnlStyle = new TQMRAdvGroupBox(pnlDlgMain);
    pnlStyle->setObjectName(QStringLiteral("pnlStyle"));
    lblLine = new QLabel(QStringLiteral("Line Style:"), pnlStyle);
    cmbLineStyle = new TQMRAdvComboBox(pnlStyle);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    cmbLineStyle->setToolTip(QStringLiteral("Select Line Style"));
    // LineStyle and setLineStyle convert between item index and TPenStyle by number, so the items
    // must stay in the order of that enum.
    for (const char* item : {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"})
        cmbLineStyle->addItem(QString::fromLatin1(item));
    lblLineWidth = new QLabel(QStringLiteral("Line Width:"), pnlStyle);
    seLineWidth = new TQMRAdvSpinEdit(pnlStyle);
    seLineWidth->setObjectName(QStringLiteral("seLineWidth"));
    seLineWidth->setRange(1, 8);
    seLineWidth->setValue(2);
    lblLineColor = new QLabel(QStringLiteral("Color:"), pnlStyle);
    cmbLineColor = new TQMRAdvColorLookup(pnlStyle);
    cmbLineColor->setObjectName(QStringLiteral("cmbLineColor"));
    btnFont = new TQMRAdvGlowButton(pnlStyle);
    btnFont->setObjectName(QStringLiteral("btnFont"));
    btnFont->setText(QStringLiteral("Font..."));
    btnFont->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("Text:"), pnlStyle);
    auto* grid = new QGridLayout(pnlStyle);
    grid->addWidget(lblLine, 0, 0);
    grid->addWidget(lblLineWidth, 0, 1);
    grid->addWidget(cmbLineStyle, 1, 0);
    grid->addWidget(seLineWidth, 1, 1);
    grid->addWidget(lblLineColor, 2, 0);
    grid->addWidget(cmbLineColor, 3, 0);
    grid->addWidget(btnFont, 3, 1);
    grid->addWidget(Label1, 4, 0);

    memAnnotate = new QPlainTextEdit(pnlDlgMain);
    memAnnotate->setObjectName(QStringLiteral("memAnnotate"));
    TFont memo;
    memo.setName(QStringLiteral("Tahoma"));
    memo.setSize(8);
    memo.setColor(0);
    fMemoFont = memo;
    applyMemoFont();

    auto* layout = new QVBoxLayout(pnlDlgMain);
    layout->addWidget(pnlStyle);
    layout->addWidget(memAnnotate, 1);

    btnHelp = new TQMRAdvGlowButton(pnlButtons);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("Help"));
    btnHelp->setAutoDefault(false);
    btnHelp->resize(btnOK->size());
    btnTestText = new TQMRAdvGlowButton(pnlButtons);
    btnTestText->setObjectName(QStringLiteral("btnTestText"));
    btnTestText->setText(QStringLiteral("Test Text"));
    btnTestText->resize(btnOK->size());
    btnTestText->hide();

    FontDialog1 = new QFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
    FontDialog1->setOption(QFontDialog::ScalableFonts);

    // OK decides its result itself: an empty comment is never accepted.
    disconnect(btnOK, &QAbstractButton::clicked, this, nullptr);
    // This has to follow the disconnect, which drops every connection from the signal to this
    // dialog and would remove this one as well.
    connect(btnOK, &QAbstractButton::clicked, this, [this] { btnOKClick(); });
    connect(btnFont, &QPushButton::clicked, this, [this] { btnFontClick(); });
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { platform::ShowHelpContext(HelpFile(), HelpContext()); });
    cmbLineColor->OnChange = [this](TObject*) { cmbLineColorChange(); };

    setTabOrder(btnOK, btnCancel);
    resize(340, 360);
    // The Help and Test Text buttons are placed by hand, so this call must come after both exist.
    pnlButtonsResize();
}

TdlgAdvAnnotate::~TdlgAdvAnnotate()
{
    // The handler captures this form, while the lookup is a child widget that Qt deletes only
    // after the form's own members are gone. Clearing it keeps a late change from reaching them.
    cmbLineColor->OnChange = nullptr;
}

// Needed after every change to fMemoFont. The colour travels through the palette because qfontOf
// leaves it out.
void TdlgAdvAnnotate::applyMemoFont()
{
    memAnnotate->setFont(qfontOf(fMemoFont));
    QPalette pal = memAnnotate->palette();
    pal.setColor(QPalette::Text, platform::ColorToQColor(fMemoFont.Color()));
    memAnnotate->setPalette(pal);
    memAnnotate->viewport()->update();
}

// Keeps the line, both fonts and the lookup on one colour. SetSelection does not raise OnChange,
// so cmbLineColorChange is not entered from here.
void TdlgAdvAnnotate::setLineColor(TColor c)
{
    fLineColor = c;
    fAnnotateFont.setColor(c);
    fMemoFont.setColor(c);
    applyMemoFont();
    cmbLineColor->SetSelection(c, ColorToColorName(c));
}

// No selection (-1) and the first item both count as solid.
TPenStyle TdlgAdvAnnotate::LineStyle() const
{
    const int i = cmbLineStyle->currentIndex();
    return i > 0 ? static_cast<TPenStyle>(i) : platform::psSolid;
}

void TdlgAdvAnnotate::setLineStyle(TPenStyle s)
{
    cmbLineStyle->setCurrentIndex(s >= 1 && s <= 4 ? s : 0);
}

int TdlgAdvAnnotate::LineWidth() const
{
    return seLineWidth->value();
}

// A width outside 1 to 8 becomes the default 2 rather than the nearest limit: 12 gives 2, not 8.
void TdlgAdvAnnotate::setLineWidth(int w)
{
    seLineWidth->setValue(w >= 1 && w <= 8 ? w : 2);
}

// A takeoff cell's colour can't be chosen here, so the colour controls are hidden and the memo
// takes the current line colour. Set the line colour first.
void TdlgAdvAnnotate::setTakeoffCell(bool on)
{
    fTakeoffCell = on;
    if (on) {
        fMemoFont.setColor(fLineColor);
        applyMemoFont();
    }
    cmbLineColor->setVisible(!on);
    lblLineColor->setVisible(!on);
}

// The memo shows the face, style and colour at a fixed 12 points, while the real size stays in
// fAnnotateFont. The font's colour replaces the memo's, but fLineColor is left alone.
void TdlgAdvAnnotate::setAnnotateFont(const TFont& f)
{
    fAnnotateFont = f;
    fAnnotateFontSize = f.Size();
    fMemoFont = f;
    fMemoFont.setSize(12);
    applyMemoFont();
}

QString TdlgAdvAnnotate::Text() const
{
    return memAnnotate->toPlainText();
}

void TdlgAdvAnnotate::setText(const QString& t)
{
    memAnnotate->setPlainText(splitLines(t).join(u'\n'));
}

int TdlgAdvAnnotate::GetCount() const
{
    return static_cast<int>(splitLines(Text()).size());
}

// A number outside the text gives an empty string. Every call splits the whole text again.
QString TdlgAdvAnnotate::getLine(int LineNo) const
{
    return splitLines(Text()).value(LineNo);
}

TAnnotationRect TdlgAdvAnnotate::AnnotateRect() const
{
    return MeasureCommentRect(splitLines(Text()), fAnnotateFont, fZoom, LineWidth());
}

// Only a text with no characters at all turns OK into a cancel; a single space is enough to be
// accepted.
void TdlgAdvAnnotate::btnOKClick()
{
    setModalResult(memAnnotate->toPlainText().isEmpty() ? mrCancel : mrOk);
}

void TdlgAdvAnnotate::btnFontClick()
{
    QFont start = qfontOf(fAnnotateFont);
    FontDialog1->setCurrentFont(start);
    if (FontDialog1->exec() == QDialog::Accepted)
        FontChosen(FontDialog1->selectedFont());
    memAnnotate->setFocus();
}

void TdlgAdvAnnotate::FontChosen(const QFont& Font)
{
    // A rejected font leaves both fonts and the line colour as they were.
    if (!IsUsableAnnotationFont(Font)) {
        DoMessage(QStringLiteral("Annotation Font"),
                  QStringLiteral("The selected font is not supported. Select a different font."), mtWarning,
                  TMsgDlgButtons{mbOK}, 0, mbRetry);
        return;
    }
    // The font dialog offers no colour: the chosen font keeps the comment's.
    const TFont chosen = fontFromQFont(Font, fMemoFont.Color());
    fAnnotateFont = chosen;
    fAnnotateFontSize = chosen.Size();
    fMemoFont = chosen;
    fMemoFont.setSize(12);
    // A takeoff cell takes the line colour in both fonts. Otherwise setLineColor writes the kept
    // colour to the line, the fonts and the lookup together.
    if (fTakeoffCell) {
        fMemoFont.setColor(fLineColor);
        fAnnotateFont.setColor(fLineColor);
    } else {
        setLineColor(fMemoFont.Color());
    }
    applyMemoFont();
    memAnnotate->setFocus();
}

// Runs when the user picks a colour in the lookup, which already shows it, so unlike setLineColor
// this does not set the lookup again.
void TdlgAdvAnnotate::cmbLineColorChange()
{
    const TColor c = cmbLineColor->SelectedColor();
    fLineColor = c;
    fMemoFont.setColor(c);
    fAnnotateFont.setColor(c);
    applyMemoFont();
}

void TdlgAdvAnnotate::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    memAnnotate->setFocus();
}

// The base places OK and Cancel first, since Help goes 8 pixels below Cancel and lines up with OK.
// With Cancel at 40 and 25 high, Help lands at 73.
void TdlgAdvAnnotate::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    if (!btnHelp)
        return;
    const int left = btnOK->x();
    btnHelp->move(left, btnCancel->y() + btnCancel->height() + 8);
    btnTestText->move(btnHelp->x() + btnHelp->width() + 8, btnHelp->y());
}

// ---------------------------------------------------------------------------
// TQMRAdvAnnotateDlg
// ---------------------------------------------------------------------------

TQMRAdvAnnotateDlg::TQMRAdvAnnotateDlg(QObject* AOwner) : TQMRAdvBasePanelDlgNP(AOwner) {}

TQMRAdvAnnotateDlg::~TQMRAdvAnnotateDlg() = default;

// Ends every line with a break, including the last. splitLines drops just the piece after that
// break, so the same list comes back, even with blank lines at its end.
QString TQMRAdvAnnotateDlg::Text() const
{
    QString t;
    for (const QString& line : fLines)
        t += line + CRLF;
    return t;
}

void TQMRAdvAnnotateDlg::setText(const QString& Value)
{
    fLines = splitLines(Value);
}

// An empty value keeps the current font.
void TQMRAdvAnnotateDlg::setFontInfo(const QString& Value)
{
    if (!Value.isEmpty())
        SettingStringToFont(fAnnFont, Value);
}

void TQMRAdvAnnotateDlg::InitDialog()
{
    TQMRAdvBasePanelDlgNP::InitDialog();
    auto* form = dynamic_cast<TdlgAdvAnnotate*>(fDialog.get());
    if (!form)
        return;
    form->setZoom(fZoom);
    form->setText(Text());
    form->setShowHelpButton(fShowHelpButton);
    if (fFont)
        form->setFormFont(*fFont);
    // The order matters: this brings in the font's own colour, setLineColor then overrides it in
    // both fonts, and setTakeoffCell reads the line colour just set.
    form->setAnnotateFont(fAnnFont);
    form->setSelectColorDlg(FSelectColorDlg);
    form->setLineColor(fLineColor);
    form->setTakeoffCell(fTakeoffCell);
    form->setLineStyle(fLineStyle);
    form->setLineWidth(fLineWidth);
}

bool TQMRAdvAnnotateDlg::Execute()
{
    if (!fDialog)
        fDialog = std::make_unique<TdlgAdvAnnotate>();
    // Destroys the form on every way out, an exception included, so each run starts with a new
    // one. No pointer from Form() may be kept past this call.
    struct FreeForm {
        std::unique_ptr<TdlgAdvBaseNP>& slot;
        ~FreeForm() { slot.reset(); }
    } freeForm{fDialog};
    const bool ok = TQMRAdvBasePanelDlgNP::Execute();
    // After a cancel the stored settings and the rectangle keep their earlier values. The copying
    // must happen here, while the form still exists.
    if (ok) {
        const TdlgAdvAnnotate* form = Form();
        fAnnFont = form->AnnotateFont();
        fLineColor = form->LineColor();
        fLineStyle = form->LineStyle();
        fLineWidth = form->LineWidth();
        fLines = splitLines(form->Text());
        fAnnotateRect = form->AnnotateRect();
    }
    return ok;
}

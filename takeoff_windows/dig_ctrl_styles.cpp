// Styles, colours and length rounding of the takeoff control window: the
// style menu, tree combo and palette (style mode), the loose colour, point,
// line, width and fill controls (simple mode), the selection colour and the
// rounding toolbar and menu.
#include "takeoff_windows/dig_ctrl.h"

#include "foundation/drawing_helpers.h"
#include "takeoff_model/colour_tables.h"
#include "takeoff_model/style_example_paint.h"
#include "takeoff_model/ui/colour_dialog.h"
#include "takeoff_model/ui/fill_style_dialog.h"
#include "takeoff_model/ui/style_legend.h"
#include "takeoff_model/current_values.h"
#include "takeoff_model/ui/style_palette.h"
#include "takeoff_model/ui/style_sets.h"

#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>

#include <functional>

namespace {

// Rounding codes of the feet-based menu items 1 to 7, in menu order.
constexpr int kFeetCodes[] = {7, 1, 5, 2, 3, 4, 6};

TStyleNode* nodeAt(const QModelIndex& index)
{
    // An invalid index has no model, so it gives null just like an index of another kind of model
    // or an item that is no style node.
    auto* model = qobject_cast<const QStandardItemModel*>(index.model());
    return model ? dynamic_cast<TStyleNode*>(model->itemFromIndex(index)) : nullptr;
}

QModelIndex findStyle(const QAbstractItemModel* model, const QModelIndex& parent, int StyleIndex)
{
    // The search goes depth first in row order, and the first match wins. A group never matches
    // itself, even if its index equals the one sought, but its children are still searched.
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        const TStyleNode* node = nodeAt(i);
        if (node && !node->IsGroup() && node->StyleIndex() == StyleIndex)
            return i;
        const QModelIndex inner = findStyle(model, i, StyleIndex);
        if (inner.isValid())
            return inner;
    }
    return {};
}

// Tells RoundingMenuPopup whether the codes go through kFeetCodes or are the item numbers
// themselves.
bool isFeet(int units) { return units != 2; }

} // namespace

// ---------------------------------------------------------------------------
// Style mode
// ---------------------------------------------------------------------------

TStyleNode* TfrmAdvDigCtrl_VB::SelectedStyleNode() const { return nodeAt(fSelectedStyleNode); }

void TfrmAdvDigCtrl_VB::selectComboNode(const QModelIndex& index)
{
    // Kept even when invalid, so passing an invalid index clears the selection while the combo
    // stays as it is.
    fSelectedStyleNode = index;
    if (!index.isValid())
        return;
    // A selection made by the program must not be reported as a choice of the user.
    const QSignalBlocker block(cmbStyle);
    // A combo box selects by row beneath its root index only. For a style inside a group the root
    // is moved to that group, the row is chosen, and the root is put back so that the list shows
    // the whole tree again.
    cmbStyle->setRootModelIndex(index.parent());
    cmbStyle->setCurrentIndex(index.row());
    cmbStyle->setRootModelIndex(QModelIndex());
}

void TfrmAdvDigCtrl_VB::ReloadStyles()
{
    QMRStyleSet1->CreateMenu(mnuStyles);
    QMRStyleSet1->CreateListTree(cmbStyle);
    QMRStyleSet1->CreatePalette(StylePalette);
    // The tree has just been rebuilt, so the old index must not be used any more. Until
    // SelectStyleIndex or a press in the list sets a new one, no style counts as selected.
    fSelectedStyleNode = QPersistentModelIndex();
    // The tree combo reports a chosen node through its view.
    connect(cmbStyle->view(), &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
        // The combo's own current index is only a row number, which says nothing about the group
        // it lies in, so the full model index is kept here.
        fSelectedStyleNode = i;
    }, Qt::UniqueConnection);
}

bool TfrmAdvDigCtrl_VB::SelectStyleIndex(int StyleIndex)
{
    const QModelIndex found = cmbStyle->model() ? findStyle(cmbStyle->model(), QModelIndex(), StyleIndex) : QModelIndex();
    // An unknown style leaves the combo, the palette and the kept node unchanged.
    // actChangeStylesExecute relies on the false to try its next candidate.
    if (!found.isValid())
        return false;
    // A node that is already selected is left alone, which spares the combo the switching of its
    // root.
    if (QModelIndex(fSelectedStyleNode) != found)
        selectComboNode(found);
    StylePalette->setSelectedStyle(StyleIndex);
    return true;
}

void TfrmAdvDigCtrl_VB::SelectStyleFromCombo()
{
    const TStyleNode* node = SelectedStyleNode();
    const bool style = node && !node->IsGroup();
    // A group or an empty selection turns the preview off and leaves the style set on its last
    // style.
    fStylePreviewVisible = style;
    if (style)
        QMRStyleSet1->setStyleIndex(node->StyleIndex());
}

void TfrmAdvDigCtrl_VB::ShowStyleName()
{
    sbInfo[1]->setText(UseStyles() && SelectedStyleNode() ? QMRStyleSet1->StyleName() : QString());
}

void TfrmAdvDigCtrl_VB::actChangeStylesExecute()
{
    // True means the click was used up as a request for help, so the command itself must not run.
    if (ShowContextHelp(actChangeStyles->HelpContext()))
        return;
    const TStyleNode* node = SelectedStyleNode();
    const bool haveRemembered = node != nullptr;
    // The number is copied out now because ReloadStyles rebuilds the tree, after which the node
    // pointer may no longer be used.
    const int remembered = node ? node->StyleIndex() : 0;
    if (QMRStyleSet1->Execute()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Read before the reload, so the choice made in the dialog can be found again in the new
        // tree.
        const int current = QMRStyleSet1->StyleIndex();
        ReloadStyles();
        if (StyleLegendDlg->LegendVisible())
            StyleLegendDlg->StyleLegendRefresh(legendCells());
        // Three candidates in turn: the dialog's current style, the one selected before, then
        // style 0. If current is 12 and remembered is 4, and 12 is not in the new tree, style 4 is
        // selected; if 4 is missing as well, style 0 is tried.
        if (!SelectStyleIndex(current) && !(haveRemembered && SelectStyleIndex(remembered)))
            SelectStyleIndex(0);
        QApplication::restoreOverrideCursor();
    }
    // Runs after a cancelled dialog too, so the style set is brought back in line with the combo's
    // node.
    SelectStyleFromCombo();
}

void TfrmAdvDigCtrl_VB::StyleLegendClick()
{
    fShowStyleLegend = !fShowStyleLegend;
    mnuStyleLegend->setChecked(fShowStyleLegend);
    if (fShowStyleLegend)
        openStyleLegend();
    else
        StyleLegendDlg->StyleLegendClose();
}

// ---------------------------------------------------------------------------
// Simple mode
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::ApplyLineColor(TColor Color)
{
    // Unlike ChangeLineColor this has no guard: the colour reaches the draw list even while
    // controls are being loaded, and the colour box is made to match.
    fDrawList->setLineColor(Color);
    ColorBox1->SetSelection(Color, ColorToColorName(Color));
}

void TfrmAdvDigCtrl_VB::ChangeLineColor(TColor Color)
{
    // fInhibitChanges is up while LoadStyleControls fills the controls, and fbtnBusy while a
    // change is under way. Without them a value just loaded would be written back, or one
    // control's handler would set off another's.
    if (fInhibitChanges || fbtnBusy)
        return;
    fbtnBusy = true;
    fDrawList->setLineColor(Color);
    // The fill sample is drawn in the line colour, so it has to follow.
    FillStyleDisplay1->setFillColor(Color);
    fbtnBusy = false;
}

void TfrmAdvDigCtrl_VB::ChangeLineStyle(int Value)
{
    if (fbtnBusy)
        return;
    fbtnBusy = true;
    // While the controls are being loaded the value comes from the draw list itself, so it is not
    // written back. The other setters of this kind follow the same pattern.
    if (!fInhibitChanges)
        fDrawList->setLineStyle(static_cast<TPenStyle>(Value));
    fbtnBusy = false;
}

void TfrmAdvDigCtrl_VB::ChangePointStyle(int Value)
{
    if (fbtnBusy)
        return;
    fbtnBusy = true;
    if (!fInhibitChanges)
        fDrawList->setPointStyle(static_cast<TKXPointStyle>(Value));
    fbtnBusy = false;
}

void TfrmAdvDigCtrl_VB::ChangeFillStyle(int Value)
{
    if (fbtnBusy)
        return;
    fbtnBusy = true;
    if (!fInhibitChanges)
        fDrawList->setFillStyle(Value);
    fbtnBusy = false;
}

void TfrmAdvDigCtrl_VB::ChangeLineWidth(int Value)
{
    if (fbtnBusy)
        return;
    fbtnBusy = true;
    if (!fInhibitChanges)
        fDrawList->setLineWidth(Value);
    fbtnBusy = false;
}

void TfrmAdvDigCtrl_VB::LoadStyleControls()
{
    // The old value is restored at the end instead of false, so a caller that had already blocked
    // changes keeps them blocked.
    const bool was = fInhibitChanges;
    fInhibitChanges = true;
    // Black, then red, then the colour itself: the box repaints whatever it showed before.
    ColorBox1->SetSelection(platform::clBlack, QStringLiteral("Black"));
    ColorBox1->SetSelection(platform::clRed, QStringLiteral("Red"));
    const TColor colour = fDrawList->LineColor();
    ColorBox1->SetSelection(colour, ColorToColorName(colour));
    seWidth->setValue(fDrawList->LineWidth());
    // Refilled before the index is set, because the refill clears the list.
    RefillLineStyles();
    // The enum's number is used as the row, so the texts in RefillLineStyles must stay in the
    // order of the pen styles.
    cmbLineStyle->setCurrentIndex(static_cast<int>(fDrawList->LineStyle()));
    cmbPointStyle->setCurrentIndex(static_cast<int>(fDrawList->PointStyle()));
    FillStyleDisplay1->SetSelection(fDrawList->FillStyle());
    FillStyleDisplay1->setFillColor(colour);
    UpdateUnitControls();
    fInhibitChanges = was;
}

void TfrmAdvDigCtrl_VB::ColorMenuClick()
{
    if (fbtnBusy)
        return;
    fbtnBusy = true;
    SelectColorDlg1->setSelectedColor(fDrawList->LineColor());
    const bool ok = SelectColorDlg1->Execute();
    // Lowered before ChangeLineColor is called, which would otherwise return at once and lose the
    // chosen colour. During the dialog it keeps a second one from opening.
    fbtnBusy = false;
    if (ok) {
        ChangeLineColor(SelectColorDlg1->SelectedColor());
        LoadStyleControls();
    }
}

void TfrmAdvDigCtrl_VB::FillStyleMenuClick()
{
    auto dlg = std::make_unique<TdlgAdvFillStyle>(this);
    dlg->SetINIFile(FormPosSaver1->IniName());
    dlg->SetINISection(QStringLiteral("Fill Style Dialog"));
    dlg->SetUseINI(true);
    dlg->setHelpContext(5830);
    dlg->setLineColor(FillStyleDisplay1->FillColor());
    dlg->setFillPattern(FillStyleDisplay1->SelectedFill());
    // Leaving the dialog any other way changes nothing. The dialog itself is destroyed at the end
    // of this function.
    if (dlg->ShowModal() == mrOk)
        ChangeFillStyle(dlg->FillPattern());
}

void TfrmAdvDigCtrl_VB::LineStyleMenuPopup()
{
    ClearStyleChecks(mnuLineStyle);
    const int current = static_cast<int>(fDrawList->LineStyle());
    // Each action carries its style's number as data, so the match does not depend on the order of
    // the menu.
    for (QAction* a : mnuLineStyle->actions())
        if (a->data().toInt() == current)
            a->setChecked(true);
}

void TfrmAdvDigCtrl_VB::LineStyleMenuClick(int Tag)
{
    ChangeLineStyle(Tag);
    // The change went to the draw list only. Reloading brings the combo in line with the menu.
    LoadStyleControls();
}

void TfrmAdvDigCtrl_VB::PointStyleMenuPopup()
{
    ClearStyleChecks(mnuPointStyle);
    const int current = static_cast<int>(fDrawList->PointStyle());
    for (QAction* a : mnuPointStyle->actions())
        if (a->data().toInt() == current)
            a->setChecked(true);
}

void TfrmAdvDigCtrl_VB::OptionsMenuPopup()
{
    const bool measuring = isMeasuring(fTabletAction);
    mnuFillStyle->setEnabled(measuring);
    mnuLineStyle->menuAction()->setEnabled(measuring);
    mnuPointStyle->menuAction()->setEnabled(measuring);
    mnuEditShortcuts->setEnabled(!actSelectObject->isChecked());
}

// ---------------------------------------------------------------------------
// Style glyphs
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::buildStyleImages()
{
    // The order of adding fixes the image numbers: point styles take 0 to 11 and line styles start
    // at 12. In drawStyleItem an Offset of 12 with Index 1 fetches image 13, the second line
    // style.
    ImageList1.Clear();
    const auto blank = [] {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    };
    for (int ps = 0; ps < 12; ++ps) {
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        TStyleExampleValues v;
        v.PointStyle = static_cast<TKXPointStyle>(ps);
        PaintStyleGlyph(p, v, 8, 12, 12, platform::TFont{});
        // The painter is closed before the image is handed on, so the drawing is finished and
        // nothing still holds the image.
        p.end();
        ImageList1.Add(image);
    }
    for (int ls = 0; ls <= static_cast<int>(platform::psDashDotDot); ++ls) {
        QImage image = blank();
        QPainter p(&image);
        p.setPen(CreateStylePen(platform::clBlack, 1, static_cast<platform::TPenStyle>(ls)));
        p.drawLine(1, 12, 22, 12);
        p.end();
        ImageList1.Add(image);
    }
}

void TfrmAdvDigCtrl_VB::RefillLineStyles()
{
    // The refill is no choice of the estimator: the draw list hears nothing.
    const QSignalBlocker quiet(cmbLineStyle);
    // clear drops the current row, so it is noted first.
    const int kept = cmbLineStyle->currentIndex();
    cmbLineStyle->clear();
    cmbLineStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                            QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")});
    // A kept row beyond the five texts becomes -1, no selection. A kept -1 also stays -1.
    cmbLineStyle->setCurrentIndex(kept < cmbLineStyle->count() ? kept : -1);
}

bool TfrmAdvDigCtrl_VB::cmbLineStyleDropDown()
{
    // When the click was a request for help, the list is not refilled and the answer is false.
    if (ShowContextHelp(helpContextAt(cmbLineStyle)))
        return false;
    RefillLineStyles();
    return true;
}

void TfrmAdvDigCtrl_VB::buildStyleSetImages()
{
    ilStyles.Clear();
    const auto add = [this](const std::function<void(QPainter&)>& draw) {
        QImage image(ilStyles.Width(), ilStyles.Height(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        p.end();
        ilStyles.Add(image);
    };
    add([](QPainter& p) { // 0: a group, drawn as a folder
        p.setPen(QColor(128, 96, 0));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(1, 3, 6, 2);
        p.drawRect(1, 5, 13, 8);
    });
    add([](QPainter& p) { // 1: a style, a swatch crossed by a line
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(80, 140, 220));
        p.drawRect(2, 2, 11, 11);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(3, 12, 12, 3);
    });
}

void TfrmAdvDigCtrl_VB::drawStyleItem(TQMRAdvStyleComboBox* Combo, int Offset, int Index, const QRect& Rect,
                                      bool Selected, QPainter& Canvas) const
{
    // Index is -1 when the combo has nothing selected, and then nothing is drawn.
    if (Index < 0 || Index >= Combo->count())
        return;
    Canvas.save();
    const QPalette& pal = Combo->palette();
    Canvas.fillRect(Rect, Selected ? pal.highlight() : pal.base());
    const QImage glyph = ImageList1.Image(Index + Offset);
    if (!glyph.isNull())
        Canvas.drawImage(Rect.topLeft(), glyph);
    Canvas.setPen(Selected ? pal.highlightedText().color() : pal.text().color());
    Canvas.setFont(Combo->font());
    // The glyph gets a square as wide as the row is high, and the text starts 2 pixels after it.
    // In a row 100 wide and 24 high at left 0, the text begins at 26 and is 74 wide. A row too
    // narrow for both gives a width of 0, not a negative one.
    const QRect text(Rect.left() + Rect.height() + 2, Rect.top(), std::max(0, Rect.width() - Rect.height() - 2),
                     Rect.height());
    Canvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Combo->itemText(Index));
    Canvas.restore();
}

// ---------------------------------------------------------------------------
// Selection colour
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::SetSelectionColor(TColor Color)
{
    fDrawList->setSelectionColor(Color);
    QImage swatch(20, 20, QImage::Format_RGB888);
    // A TColor has red in its lowest byte, then green, then blue. 0xFFFF00 therefore reads as red
    // 0, green 255, blue 255, which is cyan.
    swatch.fill(QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF));
    QPainter p(&swatch);
    p.setPen(apmMain->palette().color(QPalette::Text));
    p.drawRect(0, 0, 19, 19);
    p.end();
    // The list only adds: put the swatch in its place among the others.
    platform::ImageList images(ilButtons.Width(), ilButtons.Height());
    // The loop runs at least as far as the swatch's place. With 3 images and a place of 5 it adds
    // six entries, so the numbers of the images before and after the swatch stay what they were.
    for (int i = 0; i < std::max(ilButtons.Count(), SelectionColorImageIndex + 1); ++i)
        images.Add(i == SelectionColorImageIndex ? swatch : ilButtons.Image(i));
    ilButtons.Assign(images);
    mnuSelectionColor->setIcon(QIcon(QPixmap::fromImage(SelectionColorImage())));
}

void TfrmAdvDigCtrl_VB::SelectionColorMenuClick()
{
    if (fbtnBusy)
        return;
    fbtnBusy = true;
    SelectColorDlg1->setSelectedColor(fDrawList->SelectionColor());
    const bool ok = SelectColorDlg1->Execute();
    // Lowered as soon as the dialog is closed, whether a colour was chosen or not.
    fbtnBusy = false;
    if (ok)
        SetSelectionColor(SelectColorDlg1->SelectedColor());
}

// ---------------------------------------------------------------------------
// Length rounding
// ---------------------------------------------------------------------------

void TfrmAdvDigCtrl_VB::SetUnits(int Value)
{
    // The combo and the menu can be set up before there is a draw list.
    if (fDrawList)
        fDrawList->setUnits(Value);
    // Loaded first, since the menu texts below are copied from the combo's items.
    cmbRounding->LoadList(Value);
    const bool feet = Value == 1 || Value == 3;
    for (int i = 5; i <= 7; ++i)
        mnuRoundingItems[static_cast<std::size_t>(i)]->setVisible(feet);
    // Counts visible items only, because the combo has no rows for the hidden ones. With items 5
    // to 7 hidden, items 0 to 4 take the texts of rows 0 to 4.
    int item = 0;
    for (QAction* a : mnuRoundingItems) {
        if (!a->isVisible())
            continue;
        if (item < cmbRounding->count())
            a->setText(cmbRounding->itemText(item));
        ++item;
    }
}

void TfrmAdvDigCtrl_VB::UpdateUnitControls()
{
    // This reloads the rounding list, so the rounding can be selected only afterwards.
    SetUnits(Units());
    // Setting the two controls from the draw list must not come back as a choice of the user.
    const QSignalBlocker b1(cmbRounding);
    const QSignalBlocker b2(cbRoundUp);
    cmbRounding->setRounding(fDrawList->Rounding());
    cbRoundUp->setChecked(fDrawList->RoundUp());
}

void TfrmAdvDigCtrl_VB::applyRounding(int Code)
{
    if (!fInhibitChanges)
        fDrawList->setRounding(Code);
    // The measurement in progress was shown with the old rounding and is worked out again. An area
    // takeoff has a length as well as an area, so both are redone.
    switch (fTabletAction) {
    case taContLine: CalcContLength(); break;
    case taSecLine: CalcSecLength(); break;
    case taArea:
        CalcContLength();
        CalcArea(false);
        break;
    default: break;
    }
}

void TfrmAdvDigCtrl_VB::cmbRoundingChange()
{
    // The combo may still report a change while the window is being taken down.
    if (fDestroying || fbtnBusy)
        return;
    fbtnBusy = true;
    applyRounding(cmbRounding->Rounding());
    fbtnBusy = false;
}

void TfrmAdvDigCtrl_VB::cbRoundUpClick()
{
    if (ShowContextHelp(3740)) {
        const QSignalBlocker b(cbRoundUp);
        cbRoundUp->setChecked(!cbRoundUp->isChecked()); // the click is put back
        return;
    }
    if (!fInhibitChanges)
        fDrawList->setRoundUp(cbRoundUp->isChecked());
    switch (fTabletAction) {
    case taContLine:
    case taArea: CalcContLength(); break;
    case taSecLine: CalcSecLength(); break;
    default: break;
    }
}

void TfrmAdvDigCtrl_VB::RoundingMenuPopup()
{
    mnuRoundUp->setChecked(cbRoundUp->isChecked());
    ClearStyleChecks(mnuRounding);
    // Set again after the clearing, as in RoundingMenuClick, so that this tick stands whatever the
    // clearing did to the menu's items.
    mnuRoundUp->setChecked(cbRoundUp->isChecked());
    const int code = fDrawList->Rounding();
    if (code == 0) {
        mnuRoundingItems[0]->setChecked(true);
        return;
    }
    if (isFeet(Units())) {
        // The code's place in kFeetCodes, plus one for the item without rounding, is the menu
        // item. Code 5 stands at place 2, so item 3 is ticked.
        for (int i = 0; i < 7; ++i)
            if (kFeetCodes[i] == code)
                mnuRoundingItems[static_cast<std::size_t>(i + 1)]->setChecked(true);
    } else if (code >= 1 && code <= 4) {
        // Outside feet the code is the item number itself, so code 3 ticks item 3. A code outside
        // 1 to 4 leaves every rounding item unticked.
        mnuRoundingItems[static_cast<std::size_t>(code)]->setChecked(true);
    }
}

void TfrmAdvDigCtrl_VB::RoundingMenuClick(int ItemIndex)
{
    if (fbtnBusy)
        return;
    ClearStyleChecks(mnuRounding);
    mnuRoundingItems[static_cast<std::size_t>(ItemIndex)]->setChecked(true);
    mnuRoundUp->setChecked(cbRoundUp->isChecked());
    // The item's position among the visible items is the combo's item.
    int position = 0;
    for (int i = 0; i < ItemIndex; ++i)
        if (mnuRoundingItems[static_cast<std::size_t>(i)]->isVisible())
            ++position;
    {
        // With signals on, the new row would run the rounding through cmbRoundingChange and then
        // again below.
        const QSignalBlocker b(cmbRounding);
        cmbRounding->setCurrentIndex(position);
    }
    fbtnBusy = true;
    // The code is read from the combo, so the row has to be set before this.
    applyRounding(cmbRounding->Rounding());
    fbtnBusy = false;
}

double TfrmAdvDigCtrl_VB::RoundLength(double Value) { return fDrawList->RoundLength(Value); }

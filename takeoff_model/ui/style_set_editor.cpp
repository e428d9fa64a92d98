/*
 * Lets the user edit a style set as a tree of groups and styles, with a property panel and a
 * painted preview for the selected node. Initialize parses the string list into nodes, edits go
 * straight into the nodes, and the list is rewritten by ReloadList when the dialog is accepted.
 * fInhibitChanges tells the loading of editors apart from changes by the user, and FChanged
 * records whether anything was altered. StyleSetEditorExecute ties the dialog to the component: it
 * connects backup and restore, runs the base's Execute, and then takes over the selection and
 * saves a changed set.
 */
#include "takeoff_model/ui/style_set_editor.h"

#include "platform/ui/help.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kRootCaption = QStringLiteral("Style Sets");
const QString kMessageCaption = QStringLiteral("Style Sets");

// Without a list or with a null image the result is an empty icon, so nodes can be built before
// any images are assigned.
QIcon imageIcon(const platform::ImageList* images, int index)
{
    if (!images)
        return QIcon();
    const QImage image = images->Image(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The static cast is made only for the item type that marks a style node; null or a plain item
// gives null, which callers test for.
TStyleNode* asNode(QStandardItem* item)
{
    return item && item->type() == QStandardItem::UserType + 1 ? static_cast<TStyleNode*>(item) : nullptr;
}

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

TQMRAdvGlowButton* makeButton(const QString& text, QWidget* parent)
{
    auto* b = new TQMRAdvGlowButton(parent);
    b->setText(text);
    // Starts disabled, because nodeSelected is what decides from the selection and fAllowEdit
    // which buttons work.
    b->setEnabled(false);
    // Keeps Enter in one of the editors from pressing the button.
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setPointSize(8);
    b->setFont(f);
    return b;
}

// The UI style whose colours a panel style shows.
int panelStyleTheme(TAdvPanelStyle s)
{
    switch (s) {
    case TAdvPanelStyle::psOffice2003Blue:
        return tsOffice2003Blue;
    case TAdvPanelStyle::psOffice2010Blue:
        return tsOffice2010Blue;
    case TAdvPanelStyle::psOffice2010Silver:
        return tsOffice2010Silver;
    case TAdvPanelStyle::psOffice2010Black:
        return tsOffice2010Black;
    case TAdvPanelStyle::psOffice2013White:
        return tsOffice2013White;
    case TAdvPanelStyle::psOffice2013LightGray:
        return tsOffice2013LightGray;
    case TAdvPanelStyle::psOffice2013Gray:
        return tsOffice2013Gray;
    case TAdvPanelStyle::psWindows10:
        break;
    }
    return tsWindows10;
}

} // namespace

// Several themes share one panel style: the Office 2016 and 2019 white themes both get the 2013
// white one. Themes not listed fall back to Windows 10.
TAdvPanelStyle StyleSetPanelStyleForTheme(TTMSStyle Theme)
{
    switch (Theme) {
    case tsOffice2010Blue:
        return TAdvPanelStyle::psOffice2010Blue;
    case tsOffice2010Silver:
        return TAdvPanelStyle::psOffice2010Silver;
    case tsOffice2010Black:
        return TAdvPanelStyle::psOffice2003Blue;
    case tsWindows8:
        return TAdvPanelStyle::psOffice2010Black;
    case tsOffice2013White:
    case tsOffice2016White:
    case tsOffice2019White:
        return TAdvPanelStyle::psOffice2013White;
    case tsOffice2013LightGray:
    case tsOffice2016Gray:
    case tsOffice2019Gray:
        return TAdvPanelStyle::psOffice2013LightGray;
    case tsOffice2013Gray:
    case tsOffice2016Black:
    case tsOffice2019Black:
        return TAdvPanelStyle::psOffice2013Gray;
    default:
        return TAdvPanelStyle::psWindows10;
    }
}

// ---------------------------------------------------------------------------
// TfrmAdvStyleSet
// ---------------------------------------------------------------------------

TfrmAdvStyleSet::TfrmAdvStyleSet(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmAdvStyleSet"));
    apsStyles = new platform::PanelStyler(this);
    fModel = new QStandardItemModel(this);

    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* mainLayout = new QHBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(pnlMain);
    auto* split = new QHBoxLayout(pnlMain);
    split->setContentsMargins(4, 4, 4, 4);

    // The tree with its buttons.
    agbTree = new TQMRAdvGroupBox(pnlMain);
    agbTree->setObjectName(QStringLiteral("agbTree"));
    StyleTreeView = new QTreeView(agbTree);
    StyleTreeView->setObjectName(QStringLiteral("StyleTreeView"));
    StyleTreeView->setHeaderHidden(true);
    StyleTreeView->setModel(fModel);
    StyleTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnAddGroup = makeButton(QStringLiteral("Add &Group"), agbTree);
    btnAddStyle = makeButton(QStringLiteral("Add &Style"), agbTree);
    btnDelete = makeButton(QStringLiteral("&Delete"), agbTree);
    btnMoveDown = makeButton(QStringLiteral("&Move Down"), agbTree);
    btnMoveUp = makeButton(QStringLiteral("Move &Up"), agbTree);
    auto* treeLayout = new QGridLayout(agbTree);
    treeLayout->setContentsMargins(8, 8, 8, 8);
    treeLayout->addWidget(StyleTreeView, 0, 0, 1, 3);
    treeLayout->addWidget(btnAddGroup, 1, 0);
    treeLayout->addWidget(btnAddStyle, 1, 1);
    treeLayout->addWidget(btnDelete, 1, 2);
    treeLayout->addWidget(btnMoveUp, 2, 0, 1, 1);
    treeLayout->addWidget(btnMoveDown, 2, 1, 1, 1);
    split->addWidget(agbTree, 1);

    // The properties of the selected node.
    pnlProperties = new QFrame(pnlMain);
    pnlProperties->setObjectName(QStringLiteral("pnlProperties"));
    auto* props = new QVBoxLayout(pnlProperties);
    props->setContentsMargins(0, 0, 0, 0);

    pnlCaption = new TQMRAdvGroupBox(pnlProperties);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    Label3 = makeLabel(QStringLiteral("Caption:"), pnlCaption);
    edtCaption = new TQMRAdvEdit(pnlCaption);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    edtIndex = new TQMRAdvEdit(pnlCaption);
    edtIndex->setObjectName(QStringLiteral("edtIndex"));
    edtIndex->hide();
    lblIndex = makeLabel(QStringLiteral("Index:"), pnlCaption);
    lblIndex->hide();
    auto* captionLayout = new QHBoxLayout(pnlCaption);
    captionLayout->addWidget(Label3);
    captionLayout->addWidget(edtCaption, 1);
    props->addWidget(pnlCaption);

    pnlStyle = new TQMRAdvGroupBox(pnlProperties);
    pnlStyle->setObjectName(QStringLiteral("pnlStyle"));
    lblColor = makeLabel(QStringLiteral("Color:"), pnlStyle);
    ColorBox1 = new TQMRAdvColorLookup(pnlStyle);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    lblPoint = makeLabel(QStringLiteral("Point Style:"), pnlStyle);
    cmbPointStyle = new TQMRAdvStyleComboBox(pnlStyle);
    cmbPointStyle->setObjectName(QStringLiteral("cmbPointStyle"));
    // An entry's position is the TKXPointStyle value: cmbPointStyleChange casts the index and
    // nodeSelected sets it from the node. A new or moved entry has to match the enumeration.
    for (const char* item : {"Cross", "X", "Box", "Circle", "Triangle", "Diamond", "Box Cross", "Box X", "Circle Cross",
                             "Circle X", "Diamond Cross", "Diamond X", "Custom"})
        cmbPointStyle->addItem(QString::fromLatin1(item));
    // Both style boxes get the same image list from setImageList, so each needs its own offset
    // into it: 0 here and 12 for the line styles.
    cmbPointStyle->setImageOffset(0);
    lblPointText = makeLabel(QStringLiteral("Custom Text:"), pnlStyle);
    edtPointText = new TQMRAdvEdit(pnlStyle);
    edtPointText->setObjectName(QStringLiteral("edtPointText"));
    lblLine = makeLabel(QStringLiteral("Line Style:"), pnlStyle);
    cmbLineStyle = new TQMRAdvStyleComboBox(pnlStyle);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    // As with the point styles, the index is cast to the pen style, so the order has to follow
    // that enumeration.
    for (const char* item : {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"})
        cmbLineStyle->addItem(QString::fromLatin1(item));
    cmbLineStyle->setImageOffset(12);
    lblWidth = makeLabel(QStringLiteral("Width:"), pnlStyle);
    seWidth = new TQMRAdvSpinEdit(pnlStyle);
    seWidth->setObjectName(QStringLiteral("seWidth"));
    // The spin box clamps what it is given. A node with width 10 is shown as 8 but keeps 10 until
    // the user changes the width, since nodeSelected loads the value with changes inhibited.
    seWidth->setRange(1, 8);
    lblFill = makeLabel(QStringLiteral("Fill Style:"), pnlStyle);
    cmbFillStyle = new TQMRAdvFillStyleLookup(pnlStyle);
    cmbFillStyle->setObjectName(QStringLiteral("cmbFillStyle"));
    auto* styleLayout = new QGridLayout(pnlStyle);
    int row = 0;
    // The order here is the order on screen; a further property needs just one more pair.
    const std::pair<QLabel*, QWidget*> rows[] = {{lblColor, ColorBox1},     {lblPoint, cmbPointStyle},
                                                 {lblPointText, edtPointText}, {lblLine, cmbLineStyle},
                                                 {lblWidth, seWidth},          {lblFill, cmbFillStyle}};
    for (const auto& [label, editor] : rows) {
        styleLayout->addWidget(label, row, 0);
        styleLayout->addWidget(editor, row, 1);
        ++row;
    }
    props->addWidget(pnlStyle);

    pnlExample = new TQMRAdvGroupBox(pnlProperties);
    pnlExample->setObjectName(QStringLiteral("pnlExample"));
    QMRStyleExample1 = new TQMRStyleExample(pnlExample);
    QMRStyleExample1->setMinimumHeight(60);
    auto* exampleLayout = new QVBoxLayout(pnlExample);
    exampleLayout->addWidget(QMRStyleExample1);
    props->addWidget(pnlExample, 1);
    props->addStretch(0);
    split->addWidget(pnlProperties, 1);

    // The preview pulls its values: an edit only asks for a repaint, and the paint event then
    // fetches the current editor values.
    QMRStyleExample1->OnPaint = [this](TObject*) { copyPreview(); };

    // This has to come after setModel, which gives the view a new selection model; a connection
    // made earlier would belong to the old one.
    connect(StyleTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { nodeSelected(); });
    connect(edtCaption, &QLineEdit::textChanged, this, [this] { edtCaptionChange(); });
    connect(edtIndex, &QLineEdit::textChanged, this, [this] { edtCaptionChange(); });
    ColorBox1->OnChange = [this](TObject*) { ColorBox1Change(); };
    connect(cmbPointStyle, &QComboBox::currentIndexChanged, this, [this] { cmbPointStyleChange(); });
    connect(cmbLineStyle, &QComboBox::currentIndexChanged, this, [this] { cmbLineStyleChange(); });
    connect(seWidth, &QSpinBox::valueChanged, this, [this] { seWidthChange(); });
    connect(edtPointText, &QLineEdit::textChanged, this, [this] { edtPointTextChange(); });
    connect(edtPointText, &QLineEdit::editingFinished, this, [this] { edtPointTextExit(); });
    cmbFillStyle->OnChange = [this](TObject*) { cmbFillStyleChange(); };
    cmbFillStyle->OnClickBtn = [this](TObject*) { cmbFillStyleClickBtn(); };
    connect(btnAddGroup, &QPushButton::clicked, this, [this] { btnAddGroupClick(); });
    connect(btnAddStyle, &QPushButton::clicked, this, [this] { btnAddStyleClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { btnMoveUpClick(); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { btnMoveDownClick(); });

    // The frame's scale: the width editor is 49 by 21 at 96 DPI.
    seWidth->setMinimumWidth(49);
    setPanelStyle(fPanelStyle);
    // With no node selected yet this hides the property panels and disables the buttons.
    nodeSelected();
}

TfrmAdvStyleSet::~TfrmAdvStyleSet()
{
    // The model goes with the frame; nothing may react to its rows leaving.
    fInhibitChanges = true;
    StyleTreeView->selectionModel()->disconnect(this);
}

// The enabled and read-only states depend on both the flag and the selection, so they are worked
// out again in nodeSelected.
void TfrmAdvStyleSet::setAllowEdit(bool on)
{
    fAllowEdit = on;
    nodeSelected();
}

void TfrmAdvStyleSet::setImageList(const platform::ImageList* list)
{
    fImageList = list;
    cmbPointStyle->setImageList(list);
    cmbLineStyle->setImageList(list);
}

void TfrmAdvStyleSet::setPanelStyle(TAdvPanelStyle s)
{
    fPanelStyle = s;
    apsStyles->SetComponentStyle(panelStyleTheme(s));
    // The tree's text colour is set again after the styler has applied its theme, so it follows
    // the system's window text colour.
    QPalette pal = StyleTreeView->palette();
    pal.setColor(QPalette::Text, platform::ColorToQColor(platform::clWindowText));
    StyleTreeView->setPalette(pal);
}

// Returns a node that belongs to no tree yet; the caller has to insert it, and the model then owns
// it. Groups carry the same style values, but ReloadList writes only their name and number.
TStyleNode* TfrmAdvStyleSet::newNode(const QString& Text) const
{
    auto* node = new TStyleNode(Text);
    node->setLineStyle(platform::psSolid);
    node->setPointStyle(kxpsCross);
    node->setPointText(QString());
    node->setLineColor(0);
    node->setLineWidth(1);
    node->setFillStyle(3);
    node->setIsGroup(false);
    return node;
}

void TfrmAdvStyleSet::clearTree()
{
    // The earlier value is put back rather than false, so a caller that has already inhibited
    // changes stays inhibited. The two node pointers are reset because clear() deletes the items
    // they point to.
    const bool was = fInhibitChanges;
    fInhibitChanges = true;
    fModel->clear();
    fRoot = nullptr;
    fCurrent = nullptr;
    fInhibitChanges = was;
}

// Builds the tree from the list and discards unsaved edits. The list has to be assigned
// beforehand, or an exception is thrown before the old tree is touched.
void TfrmAdvStyleSet::Initialize()
{
    setAllowEdit(true);
    FChanged = false;
    if (!fSetList)
        throw eStyleSetException(QStringLiteral("StringList not assigned"));

    // Ends up as the highest number in the set, and new nodes take the next one: a highest number
    // of 7 gives 8. An empty set stays at -1, so numbering starts at 0.
    fLastIndex = -1;
    clearTree();
    fRoot = newNode(kRootCaption);
    fRoot->setIsGroup(true);
    // One icon of each kind, shared by every node (QIcon is implicitly shared).
    const QIcon groupIcon = imageIcon(fTreeImages, 0);
    const QIcon styleIcon = imageIcon(fTreeImages, 1);
    // The tree is built before it joins the model: one insertion for the
    // view instead of one per line (large style libraries open at once).
    for (int i = 0; i < fSetList->Count(); ++i) {
        const QString line = fSetList->Strings(i);
        const QString name = StyleLineName(line);
        TStyleNode* node = nullptr;
        if (!IsStyleName(name)) {
            // Strips the brackets: "[Walls]" has 7 characters, and 5 are taken from position 1.
            // The lower bound of 0 matters because mid() reads a negative length as "up to the
            // end".
            node = newNode(name.mid(1, std::max<qsizetype>(0, name.size() - 2)));
            node->setIsGroup(true);
            node->setIcon(groupIcon);
            node->setStyleIndex(StyleLineIndex(line, i));
            fRoot->appendRow(node);
            // The styles on the following lines go into this group until another group line comes.
            fCurrent = node;
        } else {
            const TStyleValues v = ParseStyleLine(line, i);
            // Removes the two leading blanks that ReloadList puts before a style's name.
            node = newNode(name.mid(2).left(255));
            node->setLineColor(v.LineColor);
            node->setPointStyle(v.PointStyle);
            node->setLineStyle(v.LineStyle);
            node->setLineWidth(v.LineWidth);
            node->setFillStyle(v.FillStyle);
            node->setStyleIndex(v.StyleIndex);
            node->setPointText(v.PointText);
            node->setIcon(styleIcon);
            // A style ahead of every group stays at the top level.
            (fCurrent ? fCurrent : fRoot)->appendRow(node);
        }
        fLastIndex = std::max(fLastIndex, node->StyleIndex());
    }
    fModel->appendRow(fRoot);
    // Only the root and the groups have children. Marking them expanded is
    // cheap while the view's layout is pending (a hidden view lays out its
    // rows when first shown), unlike expandAll, which lays out every row.
    StyleTreeView->setExpanded(fModel->indexFromItem(fRoot), true);
    for (int g = 0; g < fRoot->rowCount(); ++g)
        if (fRoot->child(g)->hasChildren())
            StyleTreeView->setExpanded(fRoot->child(g)->index(), true);
    // Called directly, as building the tree selects nothing by itself; the panel would otherwise
    // still show the previous node.
    nodeSelected();
}

// Replaces the whole list with one line per node, from top to bottom, so tree order becomes list
// order. A group's line has to come before its styles, because Initialize assigns styles by
// position.
void TfrmAdvStyleSet::ReloadList()
{
    if (!fSetList)
        return;
    fSetList->Clear();
    if (!fRoot)
        return;
    // A style named Wall with colour 255, cross, solid, width 1, fill 3 and number 8 becomes "
    // Wall=255,0,0,1,3,8,4," with the point text, empty here, at the end. The seventh value is
    // written as a constant. Initialize relies on the two leading blanks when it cuts the name.
    auto styleLine = [](const TStyleNode& s) {
        return QStringLiteral("  %1=%2,%3,%4,%5,%6,%7,4,%8")
            .arg(s.text())
            .arg(s.LineColor())
            .arg(static_cast<int>(s.PointStyle()))
            .arg(static_cast<int>(s.LineStyle()))
            .arg(s.LineWidth())
            .arg(s.FillStyle())
            .arg(s.StyleIndex())
            .arg(s.PointText());
    };
    for (int g = 0; g < fRoot->rowCount(); ++g) {
        const TStyleNode* group = asNode(fRoot->child(g));
        if (!group)
            continue;
        // A style at the top level has no group line of its own and is written as a plain style
        // line.
        if (!group->IsGroup()) {
            fSetList->Add(styleLine(*group));
            continue;
        }
        fSetList->Add(u'[' + group->text() + QStringLiteral("]=") + QString::number(group->StyleIndex()));
        for (int s = 0; s < group->rowCount(); ++s)
            if (const TStyleNode* style = asNode(group->child(s)))
                fSetList->Add(styleLine(*style));
    }
}

// Null when the view has no current item. The root counts as a selection, so callers that need a
// real node also compare with fRoot.
TStyleNode* TfrmAdvStyleSet::Selected() const
{
    const QModelIndex idx = StyleTreeView->currentIndex();
    return idx.isValid() ? asNode(fModel->itemFromIndex(idx)) : nullptr;
}

void TfrmAdvStyleSet::Select(TStyleNode* Node)
{
    if (!Node)
        return;
    // Setting an index that is already current raises no signal, so in that case the panel is
    // refreshed by a direct call.
    const QModelIndex idx = fModel->indexFromItem(Node);
    if (StyleTreeView->currentIndex() == idx)
        nodeSelected();
    else
        StyleTreeView->setCurrentIndex(idx);
}

// Gives -1 for no selection, the root or a group, so the result names a style only when one is
// selected.
int TfrmAdvStyleSet::StyleIndex() const
{
    const TStyleNode* n = Selected();
    if (!n || n == fRoot || n->IsGroup())
        return -1;
    return n->StyleIndex();
}

void TfrmAdvStyleSet::setStyleIndex(int V)
{
    if (!fRoot)
        return;
    // The first top-level node is selected as the fallback; it stays selected when no style has
    // the number V.
    if (TStyleNode* first = asNode(fRoot->child(0)))
        Select(first);
    for (int g = 0; g < fRoot->rowCount(); ++g) {
        TStyleNode* group = asNode(fRoot->child(g));
        if (!group)
            continue;
        // Styles directly below the root are compared too; for groups only their children are, so
        // a group that happens to carry the number V is passed over.
        if (!group->IsGroup()) {
            if (group->StyleIndex() == V) {
                Select(group);
                return;
            }
            continue;
        }
        for (int s = 0; s < group->rowCount(); ++s) {
            TStyleNode* style = asNode(group->child(s));
            if (style && !style->IsGroup() && style->StyleIndex() == V) {
                Select(style);
                return;
            }
        }
    }
}

// Tells whether a node is fixed: the root, the first group, the first style in it, or a style that
// heads the top level. The first style of the second group is not fixed, since its parent stands
// in row 1. nodeSelected uses the result for deleting and moving as well as for the caption.
bool TfrmAdvStyleSet::captionReadOnly(const TStyleNode* Node) const
{
    if (!Node || Node == fRoot)
        return true;
    if (Node->row() != 0)
        return false;
    if (Node->IsGroup())
        return true;
    // The first style of the first group.
    const QStandardItem* parent = Node->parent();
    return parent == fRoot || (parent && parent->parent() == fRoot && parent->row() == 0);
}

// Guards the change handlers: it fails while editors are being loaded, and its success means that
// Selected() is not null.
bool TfrmAdvStyleSet::editable() const
{
    return !fInhibitChanges && Selected() != nullptr;
}

// Loads the selected node into the editors and sets what may be edited. It runs on every change of
// the current item and is also called directly when permissions or the tree change.
void TfrmAdvStyleSet::nodeSelected()
{
    if (fInhibitChanges)
        return;
    TStyleNode* n = Selected();
    const bool isRoot = !n || n == fRoot;
    const bool isStyle = !isRoot && !n->IsGroup();
    pnlCaption->setVisible(!isRoot);
    pnlStyle->setVisible(isStyle);
    pnlExample->setVisible(isStyle);

    const bool readOnly = !fAllowEdit || captionReadOnly(n);
    edtCaption->setReadOnly(readOnly);
    edtIndex->setReadOnly(!fAllowEdit);
    seWidth->setReadOnly(!fAllowEdit);
    btnDelete->setEnabled(!readOnly && fAllowEdit);
    // Moving follows the same rule as deleting, so a fixed node can do neither.
    btnMoveUp->setEnabled(btnDelete->isEnabled());
    btnMoveDown->setEnabled(btnDelete->isEnabled());
    btnAddGroup->setEnabled(fAllowEdit && !isRoot);
    btnAddStyle->setEnabled(fAllowEdit && !isRoot);
    for (QWidget* w : std::initializer_list<QWidget*>{ColorBox1, cmbPointStyle, cmbLineStyle, cmbFillStyle})
        w->setEnabled(fAllowEdit);

    // The setters below raise the change signals. Without the flag their handlers would write
    // values into the node while the panel is only half loaded. Clearing it at the end is right
    // because the method returns at the top if it was already set.
    fInhibitChanges = true;
    edtCaption->setText(n ? n->text() : QString());
    if (isStyle) {
        ColorBox1->SetSelection(n->LineColor(), ColorToColorName(n->LineColor()));
        seWidth->setValue(n->LineWidth());
        cmbPointStyle->setCurrentIndex(n->PointStyle());
        edtPointText->setText(n->PointText());
        // The custom text matters only for the custom point style, so its editor and label show
        // only then.
        edtPointText->setVisible(n->PointStyle() == kxpsCustom);
        lblPointText->setVisible(n->PointStyle() == kxpsCustom);
        cmbFillStyle->SetSelection(n->FillStyle());
        cmbFillStyle->setFillColor(n->LineColor());
        // Pen styles after Dash Dot Dot have no entry in the box and show as Solid; the node keeps
        // its own value unless the user picks another.
        cmbLineStyle->setCurrentIndex(n->LineStyle() <= platform::psDashDotDot ? n->LineStyle() : 0);
        edtIndex->setText(QString::number(n->StyleIndex()));
        QMRStyleExample1->update();
    }
    fInhibitChanges = false;
}

// FChanged decides whether the component saves after OK. Callers pass false for names and tree
// order, which the preview does not show.
void TfrmAdvStyleSet::markChanged(bool repaint)
{
    FChanged = true;
    if (repaint)
        QMRStyleExample1->update();
}

void TfrmAdvStyleSet::message(const QString& Caption, const QString& Text)
{
    QMRRaiseMessageEvent(OnMessageEvent, Caption, Text, mtWarning, TMsgDlgButtons{mbOK}, 0, mbOK, this);
}

void TfrmAdvStyleSet::edtCaptionChange()
{
    if (!editable())
        return;
    TStyleNode* n = Selected();
    const QString text = edtCaption->text();
    if (text.contains(u'=')) {
        // "=" ends the name part of a stored line: the name is refused.
        fInhibitChanges = true;
        // Setting the text raises textChanged again, so the flag keeps this handler from running a
        // second time. The node still holds the last accepted name: typing "=" after "Wall" brings
        // "Wall" back.
        edtCaption->setText(n->text());
        fInhibitChanges = false;
        message(kMessageCaption, QStringLiteral("A name may not contain \"=\"."));
        return;
    }
    if (n->text() == text)
        return;
    n->setText(text);
    markChanged(false);
}

void TfrmAdvStyleSet::ColorBox1Change()
{
    if (!editable() || !fAllowEdit)
        return;
    TStyleNode* n = Selected();
    const TColor c = ColorBox1->SelectedColor();
    if (n->LineColor() == c)
        return;
    n->setLineColor(c);
    // The fill picker draws its patterns in the line colour, so it has to follow at once.
    cmbFillStyle->setFillColor(c);
    markChanged(true);
}

void TfrmAdvStyleSet::cmbPointStyleChange()
{
    if (!editable() || !fAllowEdit)
        return;
    TStyleNode* n = Selected();
    const int i = cmbPointStyle->currentIndex();
    // Done before the comparison, so the text editor's visibility matches the box even when the
    // node already has this style.
    edtPointText->setVisible(i == kxpsCustom);
    lblPointText->setVisible(i == kxpsCustom);
    if (i < 0 || n->PointStyle() == i)
        return;
    n->setPointStyle(static_cast<TKXPointStyle>(i));
    markChanged(true);
}

void TfrmAdvStyleSet::cmbLineStyleChange()
{
    if (!editable() || !fAllowEdit)
        return;
    TStyleNode* n = Selected();
    const int i = cmbLineStyle->currentIndex();
    if (i < 0 || n->LineStyle() == i)
        return;
    n->setLineStyle(static_cast<TPenStyle>(i));
    markChanged(true);
}

void TfrmAdvStyleSet::seWidthChange()
{
    if (!editable() || !fAllowEdit || fBtnBusy)
        return;
    // Blocks a second entry while the value is being stored. The flag is shared with the tree
    // buttons, which also refuse to run while it is set.
    fBtnBusy = true;
    TStyleNode* n = Selected();
    if (n->LineWidth() != seWidth->value()) {
        n->setLineWidth(seWidth->value());
        markChanged(true);
    }
    fBtnBusy = false;
}

void TfrmAdvStyleSet::edtPointTextChange()
{
    if (!editable() || !fAllowEdit)
        return;
    TStyleNode* n = Selected();
    const QString text = edtPointText->text();
    if (text.contains(u',')) {
        // "," separates the values of a stored line: the text is refused.
        fInhibitChanges = true;
        // The node's text replaces the refused one, with changes inhibited so that the replacement
        // is not handled as an edit.
        edtPointText->setText(n->PointText());
        fInhibitChanges = false;
        message(kMessageCaption, QStringLiteral("A custom point text may not contain \",\"."));
        return;
    }
    // Only the first three characters are stored, while the editor may hold more during typing:
    // "ABCD" is stored as "ABC".
    const QString pointText = text.left(3);
    if (n->PointText() == pointText)
        return;
    n->setPointText(pointText);
    markChanged(true);
}

void TfrmAdvStyleSet::edtPointTextExit()
{
    // Brings the editor into line with the node once typing ends. The change this raises finds the
    // same three characters stored and does not mark the set as changed.
    if (edtPointText->text().size() > 3)
        edtPointText->setText(edtPointText->text().left(3));
}

void TfrmAdvStyleSet::cmbFillStyleChange()
{
    if (!editable() || !fAllowEdit)
        return;
    TStyleNode* n = Selected();
    if (n->FillStyle() == cmbFillStyle->SelectedFill())
        return;
    n->setFillStyle(cmbFillStyle->SelectedFill());
    markChanged(true);
}

// Opens the fill style dialog with the current colour and pattern and takes over its choice.
// Nothing happens unless a style is selected and editing is allowed.
void TfrmAdvStyleSet::cmbFillStyleClickBtn()
{
    TStyleNode* n = Selected();
    if (!n || n == fRoot || n->IsGroup() || !fAllowEdit)
        return;
    // Null when the frame sits in some other kind of window; the fill dialog then keeps its own
    // INI file, theme and colour.
    auto* owner = dynamic_cast<TdlgAdvBaseNP*>(window());
    auto dlg = std::make_unique<TdlgAdvFillStyle>(this);
    if (owner) {
        dlg->SetINIFile(owner->INIFile());
        dlg->setTheme(owner->Theme());
        dlg->setAppColor(owner->AppColor());
    }
    dlg->SetINISection(QStringLiteral("Fill Style Dialog"));
    dlg->SetUseINI(true);
    dlg->setLineColor(ColorBox1->SelectedColor());
    dlg->setFillPattern(cmbFillStyle->SelectedFill());
    dlg->setHelpContext(5830);
    if (dlg->ShowModal() != mrOk || dlg->FillPattern() == cmbFillStyle->SelectedFill())
        return;
    const int fill = dlg->FillPattern();
    cmbFillStyle->SetSelection(fill);
    // If SetSelection has already run the change handler, the node holds the new fill and nothing
    // is left to do; otherwise it is stored here.
    if (n->FillStyle() != fill) {
        n->setFillStyle(fill);
        markChanged(true);
    }
}

// Reads the editors rather than the node. Outside a style it returns early, leaving the preview's
// values as they were.
void TfrmAdvStyleSet::copyPreview()
{
    const TStyleNode* n = Selected();
    if (!n || n == fRoot || n->IsGroup())
        return;
    QMRStyleExample1->setFillStyle(cmbFillStyle->SelectedFill());
    QMRStyleExample1->setLineColor(ColorBox1->SelectedColor());
    // A box without a selection has index -1, which is raised to 0 so that the cast yields a valid
    // style.
    QMRStyleExample1->setLineStyle(static_cast<TPenStyle>(std::max(0, cmbLineStyle->currentIndex())));
    QMRStyleExample1->setPointStyle(static_cast<TKXPointStyle>(std::max(0, cmbPointStyle->currentIndex())));
    QMRStyleExample1->setLineWidth(seWidth->value());
    QMRStyleExample1->setPointText(edtPointText->text().left(3));
    QMRStyleExample1->showExample();
}

// Row is the position after the node has been taken out. For A B C, moving A down passes 1: taking
// A leaves B C, and inserting at 1 gives B A C. takeRow does not delete the items, so Node stays
// valid throughout.
void TfrmAdvStyleSet::moveNode(TStyleNode* Node, TStyleNode* Parent, int Row)
{
    // The node keeps its values, its children and its number.
    const QList<QStandardItem*> items = Parent->takeRow(Node->row());
    Parent->insertRow(Row, items);
    // A row that was taken out loses its expanded state in the view, and the selection has left
    // the node as well; both are set up again here.
    StyleTreeView->expandAll();
    Select(Node);
    markChanged(false);
}

void TfrmAdvStyleSet::btnAddGroupClick()
{
    TStyleNode* n = Selected();
    if (fBtnBusy || !btnAddGroup->isEnabled() || !n || n == fRoot)
        return;
    fBtnBusy = true;
    TStyleNode* group = n->IsGroup() ? n : asNode(n->parent());
    // A style at the top level has the root as its parent, which does not count as a group here;
    // the new group then goes to the end instead of after the selected one.
    if (!group || group == fRoot || !group->IsGroup())
        group = nullptr;
    TStyleNode* node = newNode(QStringLiteral("New"));
    node->setIsGroup(true);
    node->setIcon(imageIcon(fTreeImages, 0));
    // Groups and styles draw from the same counter, so a new node's number is higher than any in
    // the tree.
    node->setStyleIndex(++fLastIndex);
    if (group)
        fRoot->insertRow(group->row() + 1, node);
    else
        fRoot->appendRow(node);
    fBtnBusy = false;
    Select(node);
    edtCaption->setFocus();
    markChanged(false);
}

void TfrmAdvStyleSet::btnAddStyleClick()
{
    TStyleNode* n = Selected();
    if (fBtnBusy || !btnAddStyle->isEnabled() || !n || n == fRoot)
        return;
    fBtnBusy = true;
    TStyleNode* node = newNode(QStringLiteral("New"));
    node->setIsGroup(false);
    node->setIcon(imageIcon(fTreeImages, 1));
    node->setLineColor(255);
    node->setStyleIndex(++fLastIndex);
    // With a group selected the style becomes its last child; with a style selected it goes
    // directly below that style, in the same parent.
    if (n->IsGroup())
        n->appendRow(node);
    else
        (n->parent() ? n->parent() : fRoot)->insertRow(n->row() + 1, node);
    // A group that was empty until now has not been expanded, so the new node could stay out of
    // sight.
    StyleTreeView->expand(fModel->indexFromItem(node->parent()));
    fBtnBusy = false;
    Select(node);
    edtCaption->setFocus();
    markChanged(false);
}

// Deleting a group also deletes its styles, without asking. fLastIndex is not lowered, so the
// numbers that become free are not given out again until the tree is rebuilt.
void TfrmAdvStyleSet::btnDeleteClick()
{
    TStyleNode* n = Selected();
    if (fBtnBusy || !btnDelete->isEnabled() || !n || n == fRoot)
        return;
    // fCurrent may point to the node or to one of its children, so it has to be cleared while both
    // still exist.
    if (fCurrent && (fCurrent == n || fCurrent->parent() == n))
        fCurrent = nullptr;
    QStandardItem* parent = n->parent() ? n->parent() : fModel->invisibleRootItem();
    parent->removeRow(n->row());
    markChanged(false);
    // The node the panel showed is gone, so the panel is loaded from whatever is current now.
    nodeSelected();
}

// Moves the node one place up within its parent; a style does not leave its group this way. In the
// second group a style may take the first place, as nothing there is fixed.
void TfrmAdvStyleSet::btnMoveUpClick()
{
    TStyleNode* n = Selected();
    if (fBtnBusy || !btnMoveUp->isEnabled() || !n || n == fRoot || n->row() == 0)
        return;
    auto* parent = asNode(n->parent());
    if (!parent)
        return;
    const TStyleNode* previous = asNode(parent->child(n->row() - 1));
    // The default group and the default style stay first.
    if (previous && captionReadOnly(previous))
        return;
    fBtnBusy = true;
    moveNode(n, parent, n->row() - 1);
    fBtnBusy = false;
}

void TfrmAdvStyleSet::btnMoveDownClick()
{
    TStyleNode* n = Selected();
    if (fBtnBusy || !btnMoveDown->isEnabled() || !n || n == fRoot)
        return;
    auto* parent = asNode(n->parent());
    // The last child has no place below it. Fixed nodes do not get this far, as their button is
    // disabled.
    if (!parent || n->row() + 1 >= parent->rowCount())
        return;
    fBtnBusy = true;
    moveNode(n, parent, n->row() + 1);
    fBtnBusy = false;
}

// ---------------------------------------------------------------------------
// TdlgAdvStyleSet
// ---------------------------------------------------------------------------

TdlgAdvStyleSet::TdlgAdvStyleSet(QWidget* parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvStyleSet"));
    SetDialogCaption(QStringLiteral("Style Sets"));
    setHelpContext(3050);
    setBorderStyle(bsSizeable);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setMinimumSize(521, 406);
    SetINISection(QStringLiteral("Style Set Dialog"));
    PosSaver->setDefaultWidth(521);
    PosSaver->setDefaultHeight(406);

    frmStyleSet1 = new TfrmAdvStyleSet(pnlDlgMain);
    frmStyleSet1->setObjectName(QStringLiteral("frmStyleSet1"));
    auto* layout = new QVBoxLayout(pnlDlgMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmStyleSet1);
    // The frame has no message box of its own: its messages go to the dialog, and the answer
    // returns through the AResult reference.
    frmStyleSet1->OnMessageEvent = [this](const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                                          TMsgDlgButtons AButtons, int AHelpContext, TMsgDlgBtn ADefault,
                                          int& AResult, TObject*) {
        AResult = DoMessage(ACaption, AMessage, AType, AButtons, AHelpContext, ADefault);
    };

    btnHelp = new TQMRAdvGlowButton(pnlButtons);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("Help"));
    btnHelp->setAutoDefault(false);
    btnBackup = new TQMRAdvGlowButton(pnlButtons);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    btnBackup->setText(QStringLiteral("Backup"));
    btnBackup->setAutoDefault(false);
    btnRestore = new TQMRAdvGlowButton(pnlButtons);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setText(QStringLiteral("Restore"));
    btnRestore->setToolTip(QStringLiteral("Change to default settings"));
    btnRestore->setProperty("HelpContext", 2600);
    btnRestore->setAutoDefault(false);
    for (auto* b : {btnHelp, btnBackup, btnRestore})
        b->resize(btnOK->size());
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnBackup, &QPushButton::clicked, this, [this] {
        if (OnBackup)
            OnBackup(this);
    });
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        if (OnRestore)
            OnRestore(this);
    });
    afsDialog->OnChange = [this](TObject*) { frmStyleSet1->setPanelStyle(StyleSetPanelStyleForTheme(Theme())); };

    setButtonPanelAlign(alBottom);
    setTabOrder(btnOK, btnCancel);
    resize(521, 406);
}

TdlgAdvStyleSet::~TdlgAdvStyleSet()
{
    // The handler uses the frame, so it is detached before the base and the child widgets are
    // taken down.
    afsDialog->OnChange = nullptr;
}

void TdlgAdvStyleSet::Initialize()
{
    frmStyleSet1->Initialize();
}

// Reads the restored list into a new tree. Initialize also resets FChanged, so edits made before
// the restore no longer lead to a save.
void TdlgAdvStyleSet::RestoreCompleted()
{
    frmStyleSet1->Initialize();
}

// The tree is written to the list before the base ends the dialog, so the caller finds the list up
// to date. Cancel leaves the list as it was, apart from a restore made meanwhile.
void TdlgAdvStyleSet::done(int r)
{
    if (r == mrOk && isVisible()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        frmStyleSet1->ReloadList();
        QGuiApplication::restoreOverrideCursor();
    }
    TdlgAdvBasePanelNP::done(r);
}

void TdlgAdvStyleSet::FormShow()
{
    frmStyleSet1->setINIFile(INIFile());
    frmStyleSet1->setPanelStyle(TAdvPanelStyle::psOffice2013White);
    TdlgAdvBasePanelNP::FormShow();
    frmStyleSet1->StyleTreeView->setFocus();
}

void TdlgAdvStyleSet::pnlButtonsResize()
{
    TdlgAdvBasePanelNP::pnlButtonsResize();
    // The panel can be resized before the extra buttons exist, so placing them has to wait.
    if (!btnBackup)
        return;
    // The base has placed OK by now, and the other buttons share its height. Backup and Restore
    // sit on either side of the middle, 8 pixels apart: a panel of 521 and buttons of 80 put them
    // at 176 and 264.
    const int top = btnOK->y();
    const int middle = pnlButtons->width() / 2;
    btnHelp->move(8, top);
    btnBackup->move(middle - 4 - btnBackup->width(), top);
    btnRestore->move(btnBackup->x() + btnBackup->width() + 8, top);
}

void TdlgAdvStyleSet::btnHelpClick()
{
    platform::ShowHelpContext(HelpFile(), HelpContext());
}

// ---------------------------------------------------------------------------
// The component's editor
// ---------------------------------------------------------------------------

namespace {

// Runs the component's Restore and tells whether the set was restored: the
// backup existed, a style file is set, and neither an error message nor an
// exception came back.
bool restoreSet(TQMRAdvStyleSet& Set, TObject* Sender, TdlgAdvStyleSet& Dialog)
{
    // Checked before Restore runs, so the result describes the files as they were when the user
    // asked.
    const bool possible = !Set.StyleFile().isEmpty() && QFileInfo::exists(StyleSetsBackupFile());
    bool failed = false;
    // The wrapper below refers to this copy and to failed, both local, so the original handler has
    // to be back in place before the function returns.
    const TQMRMessageDialogEvent saved = Set.OnMessage;
    if (saved)
        Set.OnMessage = [&failed, &saved](const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                                          TMsgDlgButtons AButtons, int AHelpContext, TMsgDlgBtn ADefault,
                                          int& AResult, TObject* ASender) {
            if (AType == mtError)
                failed = true;
            saved(ACaption, AMessage, AType, AButtons, AHelpContext, ADefault, AResult, ASender);
        };
    try {
        Set.Restore(Sender);
    } catch (const Exception& e) {
        failed = true;
        // The dialog's messages are passed on to this same handler, so it is put back before the
        // error is shown.
        Set.OnMessage = saved;
        Dialog.DoMessage(QStringLiteral("Restore Styles"), e.Message(), mtError, TMsgDlgButtons{mbOK}, 0, mbOK);
    }
    Set.OnMessage = saved;
    return possible && !failed;
}

} // namespace

// Runs the dialog for Set and reports whether it was accepted. Dialog is the component's own slot:
// it holds the form while Execute runs and is empty again afterwards.
bool StyleSetEditorExecute(TQMRAdvStyleSet& Set, std::unique_ptr<TdlgAdvBaseNP>& Dialog)
{
    auto form = std::make_unique<TdlgAdvStyleSet>();
    // Kept because ownership moves into Dialog below; the pointer is valid until freeForm empties
    // that slot at the end.
    TdlgAdvStyleSet* dlg = form.get();
    dlg->OnBackup = [&Set](TObject* Sender) { Set.Backup(Sender); };
    dlg->OnRestore = [&Set, dlg](TObject* Sender) {
        if (restoreSet(Set, Sender, *dlg))
            dlg->RestoreCompleted();
    };
    Dialog = std::move(form);

    // Frees the form on every way out, including an exception from Execute. It is declared after
    // the slot is filled and acts only once the results have been read.
    struct FreeForm {
        std::unique_ptr<TdlgAdvBaseNP>& slot;
        ~FreeForm() { slot.reset(); }
    } freeForm{Dialog};

    // The qualified name calls the base's version directly and passes by any override in the style
    // set class.
    const bool ok = Set.TQMRAdvBaseDlgNP::Execute();
    if (ok) {
        // Read from the form while it still exists; the value is -1 if the user left a group
        // selected.
        Set.setStyleIndex(dlg->StyleIndex());
        if (dlg->StylesChanged())
            Set.SaveStyleSets();
    }
    return ok;
}

// Passes the component's list, images and selection to the dialog; a dialog of another type is
// left alone.
void StyleSetEditorInitDialog(TQMRAdvStyleSet& Set, TdlgAdvBaseNP* Dialog)
{
    auto* dlg = dynamic_cast<TdlgAdvStyleSet*>(Dialog);
    if (!dlg)
        return;
    // The component's own message event takes the editor's messages.
    dlg->OnMessageEvent = [&Set](const QString& ACaption, const QString& AMessage, TMsgDlgType AType,
                                 TMsgDlgButtons AButtons, int AHelpContext, TMsgDlgBtn ADefault, int& AResult,
                                 TObject*) {
        // OnMessage takes precedence, and OnMessageEvent is used when it is empty. The choice is
        // made for each message, so the handler that restoreSet puts in for a while is also seen.
        AResult = QMRRaiseMessageEvent(Set.OnMessage ? Set.OnMessage : Set.OnMessageEvent, ACaption, AMessage, AType,
                                       AButtons, AHelpContext, ADefault, &Set);
    };
    // The order matters: Initialize throws without a list and takes the tree icons while it builds
    // the nodes, and setStyleIndex does nothing until there is a tree to search.
    dlg->setSetList(Set.SetList());
    dlg->setImages(Set.StyleImages());
    dlg->setStyleImages(Set.Images());
    dlg->setSelectColorDialog(Set.SelectColorDialog());
    dlg->Initialize();
    dlg->setStyleIndex(Set.StyleIndex());
}

/*
 * Builds a gallery page of two columns that show parameter-bound controls in different states:
 * rows and check boxes on a TParameterHolderV3 at the left, flat controls and state shapes at the
 * right on a TParameterHolder. In each column the holder is filled with items first, and the
 * controls then reach their item through its parameter number. The holders are children of the
 * page, so they live as long as the controls bound to them. The page is registered by name during
 * static initialisation.
 */
#include "GalleryPages.h"
#include "GalleryParams.h"

#include "MyBaseControlForDTM.h"
#include "MyFlatEditors.h"
#include "MyFlatLabels.h"
#include "MyGroupBox.h"
#include "MyPHCheckBox.h"
#include "MyTriangle.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"
#include "ValueNameLists.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr uint16_t GalleryRowsOpenSecurity = 0xC000;

// The cast relies on Add() making a TIntegerParamItem for ptype_Integer, so the type argument and
// the cast must change together. SetValueOkSaved() comes after SetValue() to leave the item saved;
// a caller that wants another state sets it on the returned pointer.
TIntegerParamItem *GalleryRowsInteger(TParameterHolderV3 *holder, int32_t id, int32_t number, int32_t value)
{
    auto *item = static_cast<TIntegerParamItem *>(holder->Parameters()->Add(id, ptype_Integer, number, pst_NotSegmented));
    item->SetUsed(true);
    item->SetSecurityLevel(GalleryRowsOpenSecurity);
    item->SetCaption(QStringLiteral("Output mode"));
    item->SetValue(value);
    item->SetValueOkSaved();
    return item;
}

TFloatParamItem *GalleryRowsDistance(TParameterHolderV3 *holder, int32_t id, int32_t number, double value)
{
    TFloatParamItem *item = GalleryDistanceItem(holder, id, number, value);
    item->SetAutoValueUnitByValueUnitCodeOn(true);
    item->SetUsed(true);
    item->SetSecurityLevel(GalleryRowsOpenSecurity);
    item->SetValueOkSaved();
    return item;
}

// The parameter number is set before the holder, so the row already knows its item when it is
// attached. Caption and value take 110 pixels each of the 300, which leaves 80 for the rest of the
// row. T must offer each member used here, or the template does not compile.
template <class T>
T *GalleryRow(TParameterHolderV3 *holder, TMyImageList *icons, int32_t number, const QString &caption, QWidget *parent)
{
    auto *row = new T(parent);
    row->SetStateImageList(icons);
    row->CaptionLabel()->SetCaption(caption);
    row->CaptionLabel()->setFixedWidth(110);
    row->setFixedSize(300, 26);
    row->ValueObject()->setFixedWidth(110);
    row->CPHSettings()->SetParameterNumberID(number);
    row->SetParameterHolder(holder);
    return row;
}

// Each rule has equal minimum and maximum with both checks on, so it fits one exact value: 1 for
// checked, 0 for unchecked. A value such as 5 fits neither rule, which gives the grayed box. The
// rules are set before the holder is attached.
TMyPHCheckBox *GalleryRowsCheckBox(TParameterHolderV3 *holder, int32_t number, const QString &text, QWidget *parent)
{
    auto *box = new TMyPHCheckBox(parent);
    box->setText(text);
    for (auto [rule, value] : {std::pair{box->ParameterCheckedValueSettings(), 1.0},
                               std::pair{box->ParameterUnCheckedValueSettings(), 0.0}}) {
        rule->SetMinValue(value);
        rule->SetMaxValue(value);
        rule->SetMinValueCheckOn(true);
        rule->SetMaxValueCheckOn(true);
    }
    box->CPHSettings()->SetParameterNumberID(number);
    box->SetParameterHolder(holder);
    return box;
}

// Ids and numbers are separate: the rows below ask for numbers 4 to 13, while the ids run from 12
// to 18 and from 30 to 32.
QWidget *GalleryRowsV3Column(QWidget *page)
{
    auto *holder = new TParameterHolderV3(page);
    auto *icons = TMyImageList::CreateStateImageList(page);
    GalleryRowsDistance(holder, 12, 4, 12.5);
    // The helper leaves this item saved at 8, so the second value of 20 makes it a changed one.
    GalleryRowsDistance(holder, 13, 5, 8)->SetValue(20);
    GalleryRowsDistance(holder, 14, 6, 30)->SetValueInsecure(true);
    GalleryRowsDistance(holder, 15, 7, 150);
    GalleryRowsDistance(holder, 16, 8, 40)->SetEnabled(false);
    TIntegerParamItem *mode = GalleryRowsInteger(holder, 17, 9, 2);
    TValueNameList *list = mode->ValueNameListsTable()->Add()->ValueNameList();
    // Two entries share the caption Off, with the values 0 and 2. The item holds 2, so the caption
    // alone does not tell which entry is chosen.
    for (auto [caption, value] : {std::pair{"On", 1}, std::pair{"Off", 0}, std::pair{"Off", 2}}) {
        TValueNameListItem *entry = list->Add();
        entry->SetCaption(QString::fromLatin1(caption));
        entry->SetValue(value);
    }
    mode->Changed(false);
    GalleryRowsInteger(holder, 18, 10, 0);
    // Number 11 gets 0, 12 gets 1 and 13 gets 5, one value for each check box state.
    for (int32_t number : {11, 12, 13})
        GalleryRowsInteger(holder, 19 + number, number, number - 11 == 2 ? 5 : number - 11);

    auto *column = new QWidget(page);
    auto *layout = new QVBoxLayout(column);
    layout->addWidget(new QLabel(QStringLiteral("Parameter rows"), column));
    layout->addWidget(GalleryRow<TMyPHSpinEditForDTM>(holder, icons, 4, QStringLiteral("Valid"), column));
    layout->addWidget(GalleryRow<TMyPHEditForDTM>(holder, icons, 5, QStringLiteral("Changed"), column));
    layout->addWidget(GalleryRow<TMyPHSpinEditForDTM>(holder, icons, 6, QStringLiteral("Insecure"), column));
    layout->addWidget(GalleryRow<TMyPHEditForDTM>(holder, icons, 7, QStringLiteral("Not valid"), column));
    auto *disabled = GalleryRow<TMyPHSpinEditForDTM>(holder, icons, 8, QStringLiteral("Disabled"), column);
    layout->addWidget(disabled);
    auto *forced = GalleryRow<TMyPHSpinEditForDTM>(holder, icons, 8, QStringLiteral("Forced caption"), column);
    forced->CaptionLabel()->SetForcedEnabledPropertyOn(true);
    layout->addWidget(forced);
    layout->addWidget(GalleryRow<TMyPHComboBoxForDTM>(holder, icons, 9, QStringLiteral("List"), column));
    layout->addWidget(GalleryRow<TMyPHComboBoxForDTM>(holder, icons, 10, QStringLiteral("Empty list"), column));
    // A second row on parameter 4. The height of 48 replaces the 26 from GalleryRow() to make room
    // for the caption; the width of 300 stays.
    auto *above = GalleryRow<TMyPHSpinEditForDTM>(holder, icons, 4, QStringLiteral("Caption above"), column);
    above->CaptionLabel()->SetPosition(blpAbove);
    above->setFixedHeight(48);
    above->SetBevelOuter(bvLowered);
    layout->addWidget(above);
    layout->addWidget(new QLabel(QStringLiteral("Check boxes"), column));
    layout->addWidget(GalleryRowsCheckBox(holder, 11, QStringLiteral("Unchecked (0)"), column));
    layout->addWidget(GalleryRowsCheckBox(holder, 12, QStringLiteral("Checked (1)"), column));
    layout->addWidget(GalleryRowsCheckBox(holder, 13, QStringLiteral("Grayed (5)"), column));
    layout->addStretch();
    return column;
}

// A string item ignores the value argument and gets a fixed text. The unit m goes to single values
// only, while the limits of 0 to 100 are set whatever the type.
TParameterItem *GalleryRowsFlatItem(TParameterHolder *holder, int32_t number, float value, TParamValueType type)
{
    TParameterItem *item = holder->Parameters()->AddUsed();
    item->SetParameterNumberID(number);
    item->SetValueType(type);
    item->SetValueUnitDim(type == t_pvalue_single ? QStringLiteral("m") : QString());
    item->SetValueDecimalNum(2);
    item->SetMinValue(0);
    item->SetMaxValue(100);
    item->SetMinValueCheck(true);
    item->SetMaxValueCheck(true);
    if (type == t_pvalue_string)
        item->SetValueInStr(QStringLiteral("TANK-01"));
    else
        item->SetValue(value);
    return item;
}

template <class T>
T *GalleryRowsFlat(TParameterHolder *holder, int32_t number, QWidget *parent)
{
    auto *control = new T(parent);
    control->SetParameterIDNum(number);
    control->SetParametersHolder(holder);
    return control;
}

QWidget *GalleryRowsFlatColumn(QWidget *page)
{
    auto *holder = new TParameterHolder(page);
    GalleryRowsFlatItem(holder, 1, 12.5f, t_pvalue_single);
    GalleryRowsFlatItem(holder, 2, 1, t_pvalue_integer);
    GalleryRowsFlatItem(holder, 3, 0, t_pvalue_string);
    GalleryRowsFlatItem(holder, 4, 3, t_pvalue_single)->SetUsed(false);

    auto *column = new QWidget(page);
    auto *box = new TMyGroupBox(QStringLiteral("Flat parameters"), column);
    auto *grid = new QGridLayout(box);
    // The row is read once before anything is added, so caption and control share it. An empty
    // QGridLayout already counts one row, so the first pair lands in row 1 and row 0 stays empty.
    const auto add = [grid, box](const char *caption, QWidget *control) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromLatin1(caption), box), row, 0);
        grid->addWidget(control, row, 1);
    };
    add("Label", GalleryRowsFlat<TMyLabel>(holder, 1, box));
    auto *formatted = GalleryRowsFlat<TMyStaticText>(holder, 1, box);
    formatted->SetParameterCustomFormatModeOn(true);
    formatted->RefreshFromParameter();
    add("Static text %0.3f", formatted);
    add("Unused", GalleryRowsFlat<TMyLabel>(holder, 4, box));
    add("Edit", GalleryRowsFlat<TMyEdit>(holder, 3, box));
    // Built without GalleryRowsFlat() so that the entries and the caption=value mode are in place
    // before the holder is attached. Parameter 2 holds 1, which belongs to On=1.
    auto *combo = new TMyComboBox(box);
    combo->SetItems({QStringLiteral("Off=0"), QStringLiteral("On=1")});
    combo->SetCaptionValueMode(true);
    combo->SetParameterIDNum(2);
    combo->SetParametersHolder(holder);
    add("Combo box", combo);
    add("Spin edit", GalleryRowsFlat<TMySpinEditJedi>(holder, 1, box));

    auto *shapes = new QWidget(column);
    auto *shapesLayout = new QGridLayout(shapes);
    const std::pair<TTriangleDirection, bool> triangles[] = {
        {tdTriangleUp, true}, {tdTriangleDown, false}, {tdTriangleRight, true}, {tdTriangleLeft, false}};
    // Here and in the loop further down, column is a grid index that hides the widget of the same
    // name.
    for (int column = 0; column < 4; ++column) {
        const auto [direction, on] = triangles[column];
        auto *t = new TTriangle(shapes);
        t->SetTriangleDirection(direction);
        t->SetTriangleNCount(3);
        t->SetStateOn(on);
        t->setFixedSize(48, 48);
        shapesLayout->addWidget(t, 0, column);
    }
    auto *running = new TTriangle(shapes);
    running->SetTriangleDirection(tdTriangleUp);
    running->SetTriangleNCount(3);
    running->SetBlinkingType(tBlinkingOnRunningLight);
    running->SetBlinkingInterval(60 * 1000); // stays at two lit while the page is looked at
    running->BlinkTick();
    running->BlinkTick();
    running->setFixedSize(48, 48);
    shapesLayout->addWidget(running, 1, 0);
    for (int column : {1, 2}) {
        auto *r = new TRectangle(shapes);
        r->SetStateOn(column == 1);
        r->setFixedSize(32, 16);
        shapesLayout->addWidget(r, 1, column);
    }

    auto *layout = new QVBoxLayout(column);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("State shapes"), column));
    layout->addWidget(shapes);
    layout->addStretch();
    return column;
}

QWidget *CreateParamRowsPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(GalleryRowsV3Column(page));
    layout->addWidget(GalleryRowsFlatColumn(page));
    page->resize(720, 560);
    return page;
}

} // namespace

// The constant exists for the side effect of its initialiser. The page goes in as a lambda because
// no widget may be built before the QApplication exists.
static const bool ParamRowsPageRegistered =
    AddGalleryPages({{QStringLiteral("param-rows"), [] { return CreateParamRowsPage(); }}});

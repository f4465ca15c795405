// The wheel rule of every window: a field that steps its value by the wheel takes the
// wheel only with the keyboard focus; without it the page around it scrolls.

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "WheelTestUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A small window whose page scrolls, with one field of every kind that steps by the
// wheel and a line edit that holds the focus elsewhere.
struct TScrolledPage
{
    // Declared first because the initialisers of Area and Other take its address; being destroyed
    // last, it deletes them as its children, and Page goes with Area once setWidget has handed it
    // over.
    QWidget Window;
    QScrollArea *Area = new QScrollArea(&Window);
    QWidget *Page = new QWidget;
    QLineEdit *Other = new QLineEdit(&Window);
    TMySpinEdit *Spin = new TMySpinEdit(Page);
    TMyBaseComboBox *List = new TMyBaseComboBox(Page);
    QComboBox *PlainList = new QComboBox(Page);
    QDoubleSpinBox *SpinBox = new QDoubleSpinBox(Page);
    QDateEdit *Date = new QDateEdit(QDate(2026, 6, 15), Page);

    TScrolledPage()
    {
        auto *column = new QVBoxLayout(Page);
        for (QWidget *field : Fields())
            column->addWidget(field);
        // Makes the page far taller than the 250 pixel window, so that even with the last field
        // scrolled to the top there is way left to scroll down.
        column->addSpacing(2000);
        Spin->SetMaxValue(100);
        // Each field starts away from the ends of its range, here 50 with a maximum of 100, below
        // entry 1 of 0 to 2, so a step is never swallowed by a limit.
        Spin->SetValue(50);
        List->SetItems({QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Both")});
        List->SetItemIndex(1);
        PlainList->addItems({QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("mm")});
        PlainList->setCurrentIndex(1);
        SpinBox->setValue(50);
        Area->setWidget(Page);
        Area->setWidgetResizable(true);
        auto *layout = new QVBoxLayout(&Window);
        layout->addWidget(Area);
        layout->addWidget(Other);
        Window.resize(300, 250);
        Window.show();
        Window.activateWindow();
        // Keyboard focus needs an active window. EXPECT is used since ASSERT returns from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    std::vector<QWidget *> Fields() const { return {Spin, List, PlainList, SpinBox, Date}; }
};

QString Shown(QWidget *aField)
{
    // The last cast is unchecked: a new kind of field in Fields() that is no combo box, spin box
    // or line edit needs a branch of its own.
    if (auto *combo = qobject_cast<QComboBox *>(aField))
        return combo->currentText();
    if (auto *box = qobject_cast<QAbstractSpinBox *>(aField))
        return box->text();
    return static_cast<QLineEdit *>(aField)->text();
}

} // namespace

TEST(WheelFocusRule, AFieldWithoutTheFocusScrollsThePageAndTheFocusedOneSteps)
{
    TScrolledPage p;
    for (QWidget *field : p.Fields()) {
        SCOPED_TRACE(field->metaObject()->className());
        p.Area->verticalScrollBar()->setValue(field->y());
        p.Other->setFocus();
        QApplication::processEvents();
        // Read only after the pending events ran, so that scrolling caused by the focus change is
        // not counted as the wheel's.
        const int scrolled = p.Area->verticalScrollBar()->value();
        const QString before = Shown(field);
        testutil::WheelOver(field, -120);
        EXPECT_EQ(Shown(field), before);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_GT(p.Area->verticalScrollBar()->value(), scrolled);

        // The first wheel turn moved the page, so the field is brought back up.
        p.Area->verticalScrollBar()->setValue(field->y());
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        const int focusedScrolled = p.Area->verticalScrollBar()->value();
        testutil::WheelOver(field, -120);
        EXPECT_NE(Shown(field), before);
        EXPECT_EQ(p.Area->verticalScrollBar()->value(), focusedScrolled);
    }
}

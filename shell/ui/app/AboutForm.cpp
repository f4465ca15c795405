/*
 * Builds the About dialog in its constructor: picture on the left, title, version, date and link
 * in a grid beside it, the Ok button below. The version and date come in as ready text and are
 * kept only in their labels, from which VersionText and DateText read them back. A click on the
 * link runs through OpenMakerSite to the replaceable UrlOpener, which by default hands the address
 * to the desktop.
 */
#include "AboutForm.h"

#include "ShellPictures.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget *AOwner, const QString &aVersion, const QString &aDate)
    : QDialog(AOwner), UrlOpener([](const QUrl &u) { return QDesktopServices::openUrl(u); })
{
    ShellInitPictures();
    setWindowTitle(tr("About"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/shell/About.svg")).pixmap(96, 96));
    auto *title = new QLabel(tr("Verimo2 Configuration Software"), this);
    QFont f = title->font();
    f.setBold(true);
    // Relative to the default font: 10 points become 12.
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);
    VerzioLabel = new QLabel(aVersion, this);
    DatumLabel = new QLabel(aDate, this);
    // The button shows only the host name; the click opens the full address.
    auto *link = new QPushButton(MakerSite.host(), this);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: #1a5fb4; text-decoration: underline;"));
    connect(link, &QPushButton::clicked, this, &TAboutForm::OpenMakerSite);
    auto *ok = new QPushButton(tr("Ok"), this);
    // Enter closes the dialog through this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout;
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Version:"), this), 1, 0);
    grid->addWidget(VerzioLabel, 1, 1);
    grid->addWidget(new QLabel(tr("Date:"), this), 2, 0);
    grid->addWidget(DatumLabel, 2, 1);
    grid->addWidget(link, 3, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    // Constructed on the dialog, this becomes its layout and takes over the nested ones added
    // below.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void TAboutForm::OpenMakerSite()
{
    // Calling an empty std::function would throw, so with no opener set the click does nothing.
    if (UrlOpener)
        UrlOpener(MakerSite);
}

QString TAboutForm::VersionText() const { return VerzioLabel->text(); }
QString TAboutForm::DateText() const { return DatumLabel->text(); }

#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;

// "About": the program's title, version and build date, a link to the maker's site.
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    static inline const QUrl MakerSite{QStringLiteral("https://www.ostrand.example/")};

    TAboutForm(QWidget *AOwner, const QString &aVersion, const QString &aDate);

    // Opens the link; replaceable so tests start no browser.
    std::function<bool(const QUrl &)> UrlOpener;
    void OpenMakerSite();
    QString VersionText() const;
    QString DateText() const;

private:
    QLabel *VerzioLabel = nullptr;
    QLabel *DatumLabel = nullptr;
};

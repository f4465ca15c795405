#pragma once

#include "DialogService.h"

#include <QCoreApplication>

// The dialog service over QMessageBox and QFileDialog. On the offscreen
// platform (tests, no display) it shows nothing: a modal box there could never
// be answered, so it logs the request and answers as if cancelled.
class TQtDialogService : public IDialogService
{
    Q_DECLARE_TR_FUNCTIONS(TQtDialogService)

public:
    TModalResult MessageDlg(const QString &text, TMsgDlgType type, const TMsgDlgButtons &buttons,
                            std::optional<TMsgDlgBtn> defaultButton = std::nullopt) override;
    void ShowMessage(const QString &text) override;
    TFileDialogResult OpenFileDialog(const TFileDialogOptions &options) override;
    TFileDialogResult SaveFileDialog(const TFileDialogOptions &options) override;
    std::optional<QColor> ColorDialog(const QColor &initial, const QString &title) override;

private:
    TFileDialogResult RunFileDialog(const TFileDialogOptions &options, bool save);
};

#pragma once

#include <QDialog>

class DialogService;

// The about box (`frmAbout`): title, version, a description and a credit line.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(DialogService& dialogs, QWidget* parent = nullptr);

  private:
    void showSystemInfo();
    DialogService& dialogs_;
};

/*
 * Builds the About dialog from its resource template, keeps the resulting controls in controls_
 * and sets the icon.
 */
#include "about_dlg.h"

#include "app_icon.h"
#include "main_templates.h"

namespace varnel::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  controls_ = BuildDialog(*this, res::kAboutDialogTemplate);
  setWindowIcon(res::AppIcon());
}

}  // namespace varnel::ui

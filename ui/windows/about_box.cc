/*
 * Builds the dialog from its template and keeps the resulting control map, which controls() hands
 * out.
 */
#include "windows/about_box.h"

#include "app_icon.h"
#include "main_templates.h"

namespace varnel::ui {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  controls_ = BuildDialog(*this, res::kAboutDialogTemplate);
  setWindowIcon(res::AppIcon());
}

}  // namespace varnel::ui

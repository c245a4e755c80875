#include "builder/dialog_builder.h"

#include <QButtonGroup>
#include <QDialog>
#include <vector>

#include "accessible_names.h"
#include "builder/dialog_keys.h"
#include "builder/source_text.h"
#include "builder/tab_order.h"
#include "builder/template_layout.h"

namespace varnel::ui {

namespace {

// Group boxes and static texts show "&" as the platform does.
Mnemonics Stripped(res::ControlKind kind) {
  return kind == res::ControlKind::kGroupBox ||
                 kind == res::ControlKind::kStatic
             ? Mnemonics::kStrip
             : Mnemonics::kKeep;
}

}  // namespace

QWidget* ControlMap::Find(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

ControlMap BuildDialog(QDialog& dialog, const res::DialogTemplate& t) {
  dialog.setFont(DialogFont(t.pointSize));
  ShowWindowTitle(dialog, QString::fromUtf8(t.caption));
  // Caption and close box only: no minimise or maximise box, no help button.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  dialog.setSizeGripEnabled(false);
  dialog.setProperty("varnelTemplateId", t.id);

  ControlMap map;
  QButtonGroup* radioGroup = nullptr;
  std::vector<QWidget*> widgets;
  for (const res::ControlSpec& c : t.controls) {
    QWidget* w = BuildControl(dialog, c, radioGroup);
    // The template's Chinese text, kept and shown in the language in effect.
    if (*c.text != '\0')
      ShowText(*w, QString::fromUtf8(c.text), Stripped(c.kind));
    w->ensurePolished();
    widgets.push_back(w);
    if (c.style & res::kDisabled) w->setEnabled(false);
    if (c.id != res::kNoId) {
      w->setObjectName(QStringLiteral("idc_%1").arg(c.id));
      map.Add(c.id, w);
      if (const char* name = res::AccessibleNameOf(t.id, c.id))
        ShowAccessibleName(*w, QString::fromUtf8(name));
    }
  }

  ChainTabsInReadingOrder(t, widgets);
  KeepLaidOut(dialog, t, std::move(widgets));
  InstallDialogKeys(dialog);
  return map;
}

}  // namespace varnel::ui

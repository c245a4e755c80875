#pragma once

// The dialog manager's keyboard rules that QDialog lacks, and the command
// buttons they act on.
//
// Enter or Return: a focused push button is clicked; otherwise the default
// push button is clicked (if enabled); a dialog without one gets the OK
// command (accept()). Only a template's default button is default: no
// button becomes default by getting the focus. A button with the OK or
// Cancel command ID ends the dialog (accept / reject, which a dialog class
// may override).

class QDialog;
class QPushButton;

namespace varnel::ui {

// Makes `button`, with command `id`, one of `dialog`'s command buttons;
// `isDefault` for the template's default button.
void SetUpCommandButton(QDialog& dialog, QPushButton& button, int id,
                        bool isDefault);

// Gives `dialog` the Enter rules above, for the keys its focused control
// does not take.
void InstallDialogKeys(QDialog& dialog);

}  // namespace varnel::ui

// Message boxes, modal to the program's active form; each returns a ModalResult.
#pragma once

#include <string>

#include "forms/forms.h"

namespace forms {

enum class MsgDlgType { Warning, Error, Information, Confirmation };
enum MsgDlgButtons { mbYesNo, mbOKCancel, mbAbortRetryIgnore, mbOK };

// Caption "Warning", "Error", "Information" or "Confirm", with the matching icon.
int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext);
// A plain box: the text, one OK button, no icon, the application title as caption.
void ShowMessage(const std::string& text);

}  // namespace forms

// Message boxes, modal to the program's active form.
#include "forms/dialogs.h"

#include "forms/forms.h"
#include "forms/forms_internal.h"

namespace forms {

namespace {

constexpr char kWarningCaption[] = "Warning";
constexpr char kErrorCaption[] = "Error";
constexpr char kInformationCaption[] = "Information";
constexpr char kConfirmCaption[] = "Confirm";

}  // namespace

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
               int /*helpContext: there is no help file*/) {
  const char* caption = kWarningCaption;
  UINT style = MB_ICONEXCLAMATION;
  switch (type) {
    case MsgDlgType::Warning:
      caption = kWarningCaption;
      style = MB_ICONEXCLAMATION;
      break;
    case MsgDlgType::Error:
      caption = kErrorCaption;
      style = MB_ICONHAND;
      break;
    case MsgDlgType::Information:
      caption = kInformationCaption;
      style = MB_ICONASTERISK;
      break;
    case MsgDlgType::Confirmation:
      caption = kConfirmCaption;
      style = MB_ICONQUESTION;
      break;
  }
  switch (buttons) {
    case mbYesNo:
      style |= MB_YESNO;
      break;
    case mbOKCancel:
      style |= MB_OKCANCEL;
      break;
    case mbAbortRetryIgnore:
      style |= MB_ABORTRETRYIGNORE;
      break;
    case mbOK:
      style |= MB_OK;
      break;
  }
  // The first button is the default one (OK in OK/Cancel).
  return MessageBoxA(detail::MessageOwner(), text.c_str(), caption, style | MB_DEFBUTTON1);
}

void ShowMessage(const std::string& text) {
  MessageBoxA(detail::MessageOwner(), text.c_str(), Application().Title().c_str(), MB_OK);
}

}  // namespace forms

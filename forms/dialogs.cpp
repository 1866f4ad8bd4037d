// Message boxes, modal to the program's active form.
#include "forms/dialogs.h"

#include "forms/forms.h"
#include "forms/forms_internal.h"

namespace forms {

namespace {

// How each kind of box looks: its caption and its icon.
struct TypeLook {
  MsgDlgType type;
  const char* caption;
  UINT icon;
};
constexpr TypeLook kTypeLooks[] = {
    {MsgDlgType::Warning, "Warning", MB_ICONEXCLAMATION},
    {MsgDlgType::Error, "Error", MB_ICONHAND},
    {MsgDlgType::Information, "Information", MB_ICONASTERISK},
    {MsgDlgType::Confirmation, "Confirm", MB_ICONQUESTION},
};

struct ButtonSet {
  MsgDlgButtons buttons;
  UINT style;
};
constexpr ButtonSet kButtonSets[] = {
    {mbYesNo, MB_YESNO},
    {mbOKCancel, MB_OKCANCEL},
    {mbAbortRetryIgnore, MB_ABORTRETRYIGNORE},
    {mbOK, MB_OK},
};

// The look of `type`; an unknown one looks like a warning.
const TypeLook& LookOf(MsgDlgType type) {
  for (const TypeLook& look : kTypeLooks) {
    if (look.type == type) return look;
  }
  return kTypeLooks[0];
}

// The buttons' style; an unknown set adds none (the system's OK alone).
UINT StyleOf(MsgDlgButtons buttons) {
  for (const ButtonSet& set : kButtonSets) {
    if (set.buttons == buttons) return set.style;
  }
  return 0;
}

}  // namespace

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
               int /*helpContext: there is no help file*/) {
  const TypeLook& look = LookOf(type);
  // The first button is the default one (OK in OK/Cancel).
  return MessageBoxA(detail::MessageOwner(), text.c_str(), look.caption,
                     look.icon | StyleOf(buttons) | MB_DEFBUTTON1);
}

void ShowMessage(const std::string& text) {
  MessageBoxA(detail::MessageOwner(), text.c_str(), Application().Title().c_str(), MB_OK);
}

}  // namespace forms

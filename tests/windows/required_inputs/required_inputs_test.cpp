#include <gtest/gtest.h>

#include "controls/flat_edit.h"
#include "support/desktop.h"
#include "support/fake_host.h"
#include "toolkit/form.h"
#include "windows/required_inputs.h"

namespace quorvel {
namespace {

// An input field as the check reads it.
class TFieldProbe : public TCustomControl {
  QUORVEL_CLASS(TFieldProbe, TCustomControl)

 public:
  TFieldProbe(TWinControl& parent, std::string caption, std::string text = {}) : TCustomControl(&parent) {
    SetParent(&parent);
    SetBounds(0, 0, 50, 20);
    SetTabStop(true);
    Field.AllowNull = false;
    Field.Caption = std::move(caption);
    Field.Text = std::move(text);
  }
  TInputField Field;
};

std::optional<TInputField> ReadProbe(TWinControl& control) {
  auto* probe = dynamic_cast<TFieldProbe*>(&control);
  if (probe == nullptr) return std::nullopt;
  TInputField field = probe->Field;
  field.TabOrder = probe->TabOrder();
  return field;
}

struct RequiredInputs : ::testing::Test {
  FakeHost Host;
  TMessageTexts Texts;
  TForm Form{nullptr};
  RequiredInputs() { Form.SetBounds(0, 0, 300, 200); }
};

TEST_F(RequiredInputs, TheEmptyRequiredFieldLowestInTabOrderIsNamedAndFocused) {
  // A container's field and the window's own fields compete by tab order as numbers.
  TCustomControl panel(&Form);
  panel.SetParent(&Form);
  TFieldProbe check(Form, "验 证 码");
  TFieldProbe inner(panel, "交易账号：");
  TFieldProbe password(Form, "交易密码:", " \t ");
  TFieldProbe filled(Form, "线路", "x");
  check.SetTabOrder(2);
  password.SetTabOrder(1);
  filled.SetTabOrder(0);
  panel.SetTabOrder(3);
  // Tab order 0 inside the panel is the lowest number of all.
  panel.Hide();
  Form.Show();

  EXPECT_FALSE(CheckRequiredInputs(Form, Host, Texts, ReadProbe));
  EXPECT_EQ(Host.MessagesOf("MessageBox"), (std::vector<std::string>{"[<RED>交易账号</C>] 不能为空!"}));

  inner.Field.Text = "8888000001";
  EXPECT_FALSE(CheckRequiredInputs(Form, Host, Texts, ReadProbe));
  EXPECT_EQ(Host.MessagesOf("MessageBox").back(), "[<RED>交易密码</C>] 不能为空!");
  EXPECT_TRUE(WaitFor([&] { return password.Focused(); }));
}

TEST_F(RequiredInputs, FieldsThatDoNotCount) {
  TFieldProbe optional(Form, "a");
  optional.Field.AllowNull = true;
  TFieldProbe disabled(Form, "b");
  disabled.Field.Enabled = false;
  TFieldProbe hidden(Form, "c");
  hidden.Field.Visible = false;
  TFieldProbe read_only(Form, "d");
  read_only.Field.ReadOnly = true;
  TFieldProbe typed(Form, "e", "*");
  EXPECT_EQ(FindMissingInput(Form, ReadProbe), nullptr);
  EXPECT_TRUE(CheckRequiredInputs(Form, Host, Texts, ReadProbe));
  EXPECT_TRUE(Host.Messages.empty());

  // At equal tab orders the first found stays; an empty caption leaves the brackets' tags empty.
  TFieldProbe first(Form, "");
  TFieldProbe second(Form, "f");
  EXPECT_EQ(FindMissingInput(Form,
                             [](TWinControl& control) {
                               std::optional<TInputField> field = ReadProbe(control);
                               if (field) field->TabOrder = 0;
                               return field;
                             }),
            &first);
  EXPECT_EQ(MissingInputMessage(Texts, ""), "[<RED></C>] 不能为空!");
}

TEST_F(RequiredInputs, TheFlatEditsOfALoginWindow) {
  TW7Edit& user = Make<TW7Edit>(Form);
  TW7Edit& password = Make<TW7Edit>(Form);
  TW7Edit& check = Make<TW7Edit>(Form);
  int top = 10;
  for (auto [edit, caption] : {std::pair{&user, "交易账号"}, {&password, "交易密码"}, {&check, "验 证 码"}}) {
    edit->SetParent(&Form);
    edit->SetBounds(80, top, 120, 20);
    edit->SetAllowNull(false);
    edit->SetCaption(caption);
    top += 30;
  }
  Form.Show();
  EXPECT_FALSE(CheckRequiredInputs(Form, Host, Texts));
  EXPECT_EQ(Host.MessagesOf("MessageBox"), (std::vector<std::string>{"[<RED>交易账号</C>] 不能为空!"}));
  EXPECT_TRUE(WaitFor([&] { return user.Focused(); }));

  // The login window's offline mode disables the three fields: none is reported.
  for (TW7Edit* edit : {&user, &password, &check}) edit->SetEnabled(false);
  EXPECT_TRUE(CheckRequiredInputs(Form, Host, Texts));
  for (TW7Edit* edit : {&user, &password, &check}) edit->SetEnabled(true);
  user.SetText("8888000001");
  password.SetText("  ");
  check.SetText("ab12");
  EXPECT_EQ(FindMissingInput(Form), &password);
}

}  // namespace
}  // namespace quorvel

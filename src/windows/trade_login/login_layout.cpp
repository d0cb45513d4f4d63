#include "windows/trade_login/login_layout.h"

#include "base/encoding.h"
#include "base/text.h"

namespace quorvel {
namespace {

using enum TLoginControl;
using enum TLayoutRoutine;

constexpr TLayoutRow kRows[] = {
    {"Edit", "UserID", UserID, Edit},
    {"Edit", "Password", Password, Edit},
    {"Edit", "VerifyCode", VerifyCode, Edit},
    {"List", "LineChoose", LineChoose, Combo},
    {"CheckBox", "SaveID", SaveID, CheckBox, "True"},
    {"CheckBox", "HideID", HideID, CheckBox, "False"},
    {"CheckBox", "Agree", Agree, CheckBox, "True"},
    {"Label", "Register", Register, LinkLabel},
    {"Label", "Agreement", Agreement, LinkLabel},
    {"Label", "Version", Version, VersionLabel},
    {"Verify", "VerifyCode", Verify, Bounds},
    {"Button", "Mode0", Mode0, ModeButton},
    {"Button", "Mode1", Mode1, ModeButton},
    {"Button", "Mode2", Mode2, ModeButton},
    {"Button", "Login", Login, PictureButton},
    {"Button", "Test", Test, PictureButton},
    {"Button", "Exit", Exit, PictureButton},
    {"Button", "OffLine", OffLine, PictureButton},
};

}  // namespace

std::filesystem::path ImageFile(const std::filesystem::path& image_path, std::string_view name) {
  return PathFromText(PathToText(image_path) + std::string(name));
}

const TLayoutRow* FindLayoutRow(std::string_view element, std::string_view id) {
  for (const TLayoutRow& row : kRows) {
    if (SameText(row.Element, element) && SameText(row.ID, id)) return &row;
  }
  return nullptr;
}

bool LoadLoginLayout(const std::filesystem::path& app_path, const std::filesystem::path& image_path,
                     const std::string& key, ILoginLayoutTarget& target) {
  const std::filesystem::path file = app_path / kLoginLayoutFile;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  TXmlDocument document(key);
  document.LoadFromFile(file);
  const TXmlNode root = document.Root();
  if (!root) return true;

  const TLayoutElement settings(root);
  target.SetLoginMode(settings.Integer("LoginMode"));
  target.SetTransparent(SameText(settings.Text("Transparent", "False"), "True"));
  if (const std::optional<TColor> color = settings.Color("TransparentColor")) target.SetKeyColor(*color);
  // Pictures are named relative to the image directory, whose path ends in a separator.
  const std::filesystem::path picture = ImageFile(image_path, settings.Text("BKPicture", kDefaultBackground));
  if (std::filesystem::is_regular_file(picture, error)) target.LoadBackground(picture);

  for (TXmlNode child = root.FirstNode(); child; child = child.NextSibling()) {
    if (!child.IsElement()) continue;
    if (const TLayoutRow* row = FindLayoutRow(child.Name(), child.ReadAttributeString("ID"))) {
      target.ApplyControl(*row, TLayoutElement(child));
    }
  }
  return true;
}

}  // namespace quorvel

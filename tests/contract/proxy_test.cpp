#include "contract/runtime/proxy.h"

#include <gtest/gtest.h>

#include "contract/business_services.h"
#include "contract/runtime/exception.h"
#include "contract/service_proxy.h"
#include "recording.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

TEST(Proxy, SendsTheInterfaceNameItWasGivenElseItsServiceName) {
  RecordingMessage message;
  std::string text;
  const auto first_step = [&](IJJService& service) {
    message.steps.clear();
    service.Set_Affirm("1", "2", "3", "4", "5", text);
    return message.steps.at(0);
  };
  EXPECT_EQ(first_step(*CreateProxy<TJJService_Proxy>(message, message)),
            "Initialize BusinessServerLibrary JJService Set_Affirm");
  EXPECT_EQ(first_step(*CreateProxy<TJJService_Proxy>("OtherName", message, message)),
            "Initialize BusinessServerLibrary OtherName Set_Affirm");
  EXPECT_EQ(first_step(*CreateProxy<TJJService_Proxy>("", message, message)),
            "Initialize BusinessServerLibrary JJService Set_Affirm");
}

TEST(Proxy, HandsWhatTheResponseHoldsToTheCaller) {
  RecordingMessage message;
  message.result = false;
  auto file = CreateProxy<TFileService_Proxy>(message, message);
  std::string text = "stale";
  BinaryStreamPtr stream = std::make_unique<TROBinaryMemoryStream>("old");
  // A server that answers false gives false, and the outputs as read.
  EXPECT_FALSE(file->DownMinImage("a.png", 64, 48, text, stream));
  EXPECT_EQ(message.Outline(),
            "Initialize Write:AFileName Write:AWidth Write:AHeight Finalize Dispatch Read:Result Read:ARtnStr "
            "Read:AFileStream EndCall ClearCall");
  EXPECT_EQ(text, "ARtnStr");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->Bytes(), "AFileStream");

  message.result = true;
  message.steps.clear();
  auto jq = CreateProxy<TJQService_Proxy>(message, message);
  int32_t all = -1;
  EXPECT_TRUE(jq->Select_CDApply(nullptr, all, text));
  EXPECT_EQ(all, 42);
  EXPECT_EQ(message.steps.at(1), "Write BillList TStringArray nil");

  Variant value = 3;
  EXPECT_TRUE(CreateProxy<TDataService_Proxy>(message, message)->GetSingleValue("f", nullptr, value, text));
  EXPECT_EQ(value, Variant("aValue"));
}

TEST(Proxy, VarListsGoOutAndComeBackInTheSameVariables) {
  RecordingMessage message;
  auto ware = std::make_unique<TStringArray>();
  ware->Resize(2);
  ware->SetItems(0, "copper");
  ware->SetItems(1, "zinc");
  auto depot = std::make_unique<TStringArray>();
  EXPECT_TRUE(CreateProxy<TJQService_Proxy>(message, message)->GetWareAndDepotInfo(ware, depot));
  EXPECT_EQ(message.steps[1], "Write WareList TStringArray copper,zinc");
  EXPECT_EQ(message.steps[2], "Write DepotList TStringArray ");
  EXPECT_EQ(message.Outline(),
            "Initialize Write:WareList Write:DepotList Finalize Dispatch Read:Result Read:WareList Read:DepotList "
            "EndCall ClearCall");
  // The message chose to make new lists; the caller's old ones are freed.
  ASSERT_TRUE(ware && depot);
  EXPECT_EQ(ware->Items(0), "WareList");
  EXPECT_EQ(depot->Items(0), "DepotList");
}

// "Read:X" fails before X is stored. Each case: where the call fails, the steps taken, and what the caller's text
// and stream hold afterwards. The clean-up always ends the steps, and the first failure reaches the caller.
TEST(Proxy, AFailureAtAnyStepStillCleansUpAndReachesTheCaller) {
  const struct {
    std::vector<std::string> fail_at;
    const char* failure;
    const char* outline;
    const char* text;
    bool stream;
  } cases[] = {
      {{"Initialize"}, "Initialize", "Initialize EndCall ClearCall", "", false},
      {{"Write AFileName"}, "Write AFileName", "Initialize Write:AFileName EndCall ClearCall", "", false},
      {{"Finalize"}, "Finalize", "Initialize Write:AFileName Finalize EndCall ClearCall", "", false},
      {{"Dispatch"}, "Dispatch", "Initialize Write:AFileName Finalize Dispatch EndCall ClearCall", "", false},
      {{"Read Result"},
       "Read Result",
       "Initialize Write:AFileName Finalize Dispatch Read:Result EndCall ClearCall",
       "",
       false},
      {{"Read ARtnStr"},
       "Read ARtnStr",
       "Initialize Write:AFileName Finalize Dispatch Read:Result Read:ARtnStr EndCall ClearCall",
       "",
       false},
      {{"Read AFileStream"},
       "Read AFileStream",
       "Initialize Write:AFileName Finalize Dispatch Read:Result Read:ARtnStr Read:AFileStream EndCall ClearCall",
       "ARtnStr",
       false},
      {{"EndCall"},
       "EndCall",
       "Initialize Write:AFileName Finalize Dispatch Read:Result Read:ARtnStr Read:AFileStream EndCall ClearCall",
       "ARtnStr",
       true},
      {{"ClearCall"},
       "ClearCall",
       "Initialize Write:AFileName Finalize Dispatch Read:Result Read:ARtnStr Read:AFileStream EndCall ClearCall",
       "ARtnStr",
       true},
      {{"Dispatch", "EndCall", "ClearCall"},
       "Dispatch",
       "Initialize Write:AFileName Finalize Dispatch EndCall ClearCall",
       "",
       false},
      {{"EndCall", "ClearCall"},
       "EndCall",
       "Initialize Write:AFileName Finalize Dispatch Read:Result Read:ARtnStr Read:AFileStream EndCall ClearCall",
       "ARtnStr",
       true},
  };
  for (const auto& test : cases) {
    RecordingMessage message;
    message.fail_at = test.fail_at;
    auto file = CreateProxy<TFileService_Proxy>(message, message);
    std::string text = "stale";
    BinaryStreamPtr stream = std::make_unique<TROBinaryMemoryStream>("old");
    std::string failure = "(nothing thrown)";
    try {
      file->DownLoadFile("report.xls", text, stream);
    } catch (const StepFailure& error) {
      failure = error.what();
    }
    EXPECT_EQ(failure, "failed at " + std::string(test.failure));
    EXPECT_EQ(message.Outline(), test.outline) << test.failure;
    EXPECT_EQ(text, test.text) << test.failure;
    EXPECT_EQ(stream != nullptr, test.stream) << test.failure;
  }
}

TEST(Proxy, AVarListKeepsTheCallersObjectUntilItIsRead) {
  RecordingMessage message;
  message.fail_at = {"Read DepotList"};
  auto ware = std::make_unique<TStringArray>();
  auto depot = std::make_unique<TStringArray>();
  const TStringArray* callers_depot = depot.get();
  EXPECT_EQ(ErrorOf([&] { CreateProxy<TJQService_Proxy>(message, message)->GetWareAndDepotInfo(ware, depot); }),
            "failed at Read DepotList");
  ASSERT_TRUE(ware);
  EXPECT_EQ(ware->Items(0), "WareList");
  EXPECT_EQ(depot.get(), callers_depot);
}

// A message that reads a value as the wrong type, or hands back an object of the wrong class, fails the call; the
// object it made is freed.
class MistakenMessage : public RecordingMessage {
 public:
  bool wrong_class = false;

  void ReadParam(std::string_view name, Variable variable, ParamAttributes attributes) override {
    if (name == "ARtnStr" && !wrong_class) variable.As<int32_t>() = 1;
    if (name == "AFileStream" && wrong_class) variable.SetObject(std::make_unique<TStringArray>());
    RecordingMessage::ReadParam(name, variable, attributes);
  }
};

TEST(Proxy, AValueOfTheWrongTypeIsRefused) {
  MistakenMessage message;
  auto file = CreateProxy<TFileService_Proxy>(message, message);
  std::string text;
  BinaryStreamPtr stream;
  EXPECT_EQ(ErrorOf([&] { file->DownLoadFile("a", text, stream); }), "A String value is not a Integer");
  EXPECT_EQ(message.Outline(), "Initialize Write:AFileName Finalize Dispatch Read:Result EndCall ClearCall");

  message.wrong_class = true;
  EXPECT_EQ(ErrorOf([&] { file->DownLoadFile("a", text, stream); }),
            "Cannot assign a TStringArray to a TROBinaryMemoryStream");
  EXPECT_FALSE(stream);
}

// A proxy of a service of its own, to watch the base's reference counting.
class IProbe : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  virtual bool Ping(const std::string& Text, std::string& RtnMsg) = 0;
};

inline constexpr char kProbeLibrary[] = "ProbeLibrary";

class ProbeProxy final : public TServiceProxy<IProbe, kProbeLibrary> {
 public:
  ProbeProxy(IROMessage& message, IROTransportChannel& channel) : TServiceProxy(message, channel) { ++alive; }
  ~ProbeProxy() override { --alive; }
  std::string GetServiceName() const override { return "ProbeService"; }
  bool Ping(const std::string& Text, std::string& RtnMsg) override {
    return Call("Ping", {In("Text", Text), Out("RtnMsg", RtnMsg)});
  }

  static inline int alive = 0;
};

TEST(Proxy, IsFreedWithItsLastReference) {
  RecordingMessage message;
  {
    InterfacePtr<IProbe> probe = CreateProxy<ProbeProxy>(message, message);
    EXPECT_EQ(ProbeProxy::alive, 1);
    EXPECT_EQ(probe->AddRef(), 2);
    EXPECT_EQ(probe->Release(), 1);

    InterfacePtr<IInterface> root = probe.Query<IInterface>();
    ASSERT_TRUE(root);
    InterfacePtr<IProbe> again = root.Query<IProbe>();
    EXPECT_EQ(again.get(), probe.get());
    EXPECT_FALSE(root.Query<IJQService>());
    probe = {};
    root = {};
    EXPECT_EQ(ProbeProxy::alive, 1);

    std::string text;
    EXPECT_TRUE(again->Ping("hello", text));
    EXPECT_EQ(message.Summary(), "ProbeLibrary ProbeService.Ping(Text:String=hello) -> Result:Boolean, RtnMsg:String");
  }
  EXPECT_EQ(ProbeProxy::alive, 0);
}

}  // namespace
}  // namespace quorvel

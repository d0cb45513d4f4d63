/*
 * Runs the login object against a fake host, a login window that is only a callback, and the
 * packet filter. Where a test logs in through the window, Execute opens it, and the callback
 * builds the login packet, passes it through the filter and delivers the server's reply, so the
 * whole login happens before Execute returns. Results are then read from the host's strings, the
 * channel's state and the message hub. Replies are encrypted with the key the filter holds at that
 * moment, so object and filter must be attached before a packet is received.
 */
#include "connections/trade/trade_login.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/numbers.h"
#include "connections/trade/trade_login_off.h"
#include "connections/trade/trade_packet_filter.h"
#include "formats/packet_types.h"
#include "formats/xml_document.h"
#include "platform/adapter_address.h"
#include "trade_fixture.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

// The reply carries this text with an exclamation mark behind it; the filter must end up holding
// it without the mark.
const std::string kKey = "Kx7QmN0pL9aZ2x5";

// The reply fields that tests vary; the defaults make a login that succeeds. The blanks around the
// branch and the five-digit time are deliberate: the code under test has to trim the one and read
// 93000 as 09:30:00.
struct TReplyFields {
  std::string ServerTime = "20260105093015";
  std::string Branch = " 002 ";
  std::string TraderIdFlag = "N";
  std::string LastAddress = "10.1.2.3";
  std::string LastDate = "20260104";
  std::string LastTime = "93000";
};

// An accepted login reply as the practice server lays it out.
std::string LoginReply(const TReplyFields& fields = {}) {
  // Starting from blanks leaves any field that is not written below blank rather than zero.
  std::string record(TTradeLoginReply::kSize, ' ');
  const auto put = [&](Field field, std::string_view text) { CopyToFieldPadded(text, field.In(std::span(record))); };
  put(TTradeLoginReply::kKey, kKey + "!");
  put(TTradeLoginReply::kServerTime, fields.ServerTime);
  put(TTradeLoginReply::kTradeDate, "20260105");
  put(TTradeLoginReply::kFirmId, "8888");
  put(TTradeLoginReply::kLoginId, "3000000001");
  put(TTradeLoginReply::kLastAddress, fields.LastAddress);
  put(TTradeLoginReply::kLastDate, fields.LastDate);
  put(TTradeLoginReply::kLastTime, fields.LastTime);
  put(TTradeLoginReply::kFirmName, "练习交易商");
  put(TTradeLoginReply::kFirmControl, "练习席位");
  put(TTradeLoginReply::kRandomNumber, "12345678");
  put(TTradeLoginReply::kBranchCode, fields.Branch);
  put(TTradeLoginReply::kRiskFlag, "N");
  put(TTradeLoginReply::kTraderIdFlag, fields.TraderIdFlag);
  put(TTradeLoginReply::kClientAddress, "127.0.0.1");
  return record;
}

// The fixture is a base class, so its host and context are built before the login object and the
// filter that refer to them, and are destroyed after them.
class TradeLogin : public testing::Test, protected TTradeFixture {
 protected:
  TradeLogin() {
    Host.Strings["Host.Ident"] = "HOST-1";
    Host.Version = "1.0.20";
  }

  // Made when the test has laid out the host's files; attached and subscribed as the start-up does.
  TTrade_Login& Login() {
    // Making the object on first use lets a test write Config.ini or set host values first. The
    // order of the calls below matters too, because one test compares the channel's recorded calls
    // in sequence.
    if (!login_) {
      login_ = std::make_unique<TTrade_Login>(Context);
      login_->SetPopups(&Popups);
      Trade().Subscribe(*login_,
                        {PT_TRADE_LOGIN, PT_TRADE_SECTIONS, PT_TRADE_FIRM_INFO, PT_TRADE_NOTICE, PT_TRADE_FILL_NOTICE});
      Trade().AttachModule(*login_);
      Trade().AttachModule(filter_);
    }
    return *login_;
  }

  // The packet as the server would send it, through the filter; the filter's own tests show the keys.
  void Receive(uint16_t type, std::string body, std::string_view result = "00000") {
    // Encrypting with the key the filter holds now keeps both sides in step, before and after a
    // login has changed it. The body is taken by value because it is encrypted in place.
    TEncrypt(filter_.Scrambler().GetKey()).Encrypt(body, 0, body.size());
    TSocketPacket packet(body.size(), type);
    std::ranges::copy(body, packet.Body().begin());
    packet.SetResultCode(result);
    Trade().Receive(packet);
  }

  // The trader types in the window and presses the login button: the channel asks for the login packet, sends it
  // through the filter, and the server answers with `reply`.
  void LogInThroughTheWindow(std::string reply, std::string_view result = "00000") {
    // The callback runs later, inside Execute, so it keeps its own copy of the reply. The result
    // code is copied only as a view, so its text must outlive Execute, as a literal does.
    OnWindowShown = [this, reply, result](TLoginWindowProbe&) {
      Host.Strings["Trade.TraderID"] = "8888000001";
      Host.Strings["Trade.Password"] = "888888";
      TSocketPacket request;
      Login().BuildLoginPacket(request);
      filter_.BeforeSend(request);
      // Copied after the filter has worked on the packet, so a test sees the bytes as they would
      // go out.
      sent_login_ = std::string(request.Bytes());
      // The reply arrives while the window's modal loop is still running, which is what allows the
      // login object to close the window with a result.
      Receive(PT_TRADE_LOGIN, reply, result);
    };
  }

  std::unique_ptr<TTrade_Login> login_;
  TTrade_PacketFilter filter_{Host, ""};
  std::string sent_login_;
};

TEST_F(TradeLogin, AnAcceptedLoginPublishesTheRecordAndTheValuesAndClosesTheWindow) {
  Host.SystemParams.ShowLastLogin = 1;
  LogInThroughTheWindow(LoginReply());
  EXPECT_TRUE(Login().Execute());
  EXPECT_EQ(WindowsMade, 1);
  EXPECT_EQ(WindowsFreed, 1);
  EXPECT_EQ(Context.LoginWindow.Window(), nullptr);

  // What went out: the header's trader id, and the request under the base key.
  ASSERT_EQ(sent_login_.size(), 32u + 96u);
  // The trader id stands readable in the 32-byte header, 10 bytes from offset 16; the 96 bytes
  // behind the header are the encrypted body.
  EXPECT_EQ(sent_login_.substr(16, 10), "8888000001");
  std::string body = sent_login_.substr(32);
  TEncrypt().Decrypt(body, 0, body.size());
  EXPECT_EQ(body, LoginRequestBody({"8888000001", "888888", "HOST-1"}, "1.0.20", GetAdapterAddress()));

  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"Trade.FirmID", "8888"},
           {"Trade.FirmName", "练习交易商"},
           {"Trade.IPAddr", "127.0.0.1"},
           {"Trade.LoginID", "3000000001"},
           {"Trade.FirmCtl", "练习席位"},
           {"Trade.TDate", "20260105"},
           {"Trade.RandNum", "12345678"},
           {"Trade.isRisk", "N"},
           {"Trade.TraderID", "8888000001"},
           {"SysLogin.LastError", ""},
       }) {
    EXPECT_EQ(Host.Strings[name], value) << name;
  }
  // The host is given the address of the login object's own record, not a copy, so the object has
  // to outlive any reader of that value.
  EXPECT_EQ(Host.Data["Trade.LoginRet"].PtrValue, Login().LoginRecord().data());
  const std::string_view record(Login().LoginRecord().data(), TTradeLoginReply::kSize);
  // In the record the adapter address is appended to the server's address after a blank, while
  // Trade.IPAddr keeps the server's part alone. Trim covers a machine where the adapter address is
  // empty.
  EXPECT_EQ(TTradeLoginReply::kClientAddress.Trimmed(record), Trim("127.0.0.1 " + GetAdapterAddressPlain()));
  EXPECT_EQ(Trade().ServerTime, (TDateTime{2026, 1, 5, 9, 30, 15}));
  EXPECT_EQ(Host.ServerTime, (TDateTime{2026, 1, 5, 9, 30, 15}));
  EXPECT_EQ(Host.TradeDate, "20260105");
  EXPECT_TRUE(Trade().LoggedIn);
  EXPECT_EQ(Trade().Statuses,
            (std::vector<std::pair<TChannelStatus, std::string>>{{CS_LOGIN_OK, "登录[<GREEN>交易服务器</C>]成功!"}}));
  EXPECT_EQ(Host.Credentials.UserID, "8888000001");
  EXPECT_EQ(Host.Credentials.Password, "888888");
  EXPECT_EQ(Host.MessageHub.Sent.at(0).Number, HM_TRADE_LOGIN_OK);
  EXPECT_EQ(Host.MessagesOf("LoginInfo"),
            std::vector<std::string>{"<BR>上次登录地址:10.1.2.3 <BR><BR>上次登录日期:2026-01-04 <BR><BR>上次登录时间:"
                                     "09:30:00 <BR>"});
  // Showing the last login clears the flag.
  EXPECT_EQ(Host.SystemParams.ShowLastLogin, 0);
  EXPECT_EQ(filter_.Scrambler().ConnectionKey(), kKey);
}

TEST_F(TradeLogin, ARefusedLoginClosesTheWindowWithItsReason) {
  // A refusal carries its reason as the plain body text, with a result code other than 00000.
  LogInThroughTheWindow("交易员密码错误", "10001");
  EXPECT_FALSE(Login().Execute());
  const std::string reason = "登录[<GREEN>交易服务器</C>]失败!原因:<BR><RED>交易员密码错误</C>";
  EXPECT_EQ(Login().GetLastError(), reason);
  EXPECT_EQ(Host.Strings["SysLogin.LastError"], reason);
  EXPECT_EQ(Trade().Statuses.at(0).first, CS_LOGIN_FAILED);
  // A refused login leaves zeros in the record, so nothing of the reply's text can be read as
  // login data.
  EXPECT_EQ(std::string(Login().LoginRecord().data(), 263), std::string(263, '\0'));
  EXPECT_FALSE(Trade().LoggedIn);
  // Counting, unlike reading by index, does not create the entry that is being looked for.
  EXPECT_EQ(Host.Strings.count("Trade.FirmID"), 0u);

  // The next try starts again under the base key and succeeds.
  LogInThroughTheWindow(LoginReply());
  EXPECT_TRUE(Login().Execute());
  EXPECT_EQ(Host.Strings["Trade.FirmID"], "8888");
}

TEST_F(TradeLogin, TheBranchCheckEndsTheProcessForABranchOutsideTheList) {
  const struct {
    const char* list;
    const char* branch;
    // The reply's branch is trimmed, but the list's entries are not: " 002 " matches in "001,002",
    // while "001, 002" holds " 002" and refuses "002". An empty list admits every branch.
    bool allowed;
  } cases[] = {{"001,002", " 002 ", true}, {"001,002", "003", false}, {"", "003", true}, {"001, 002", "002", false}};
  for (const auto& c : cases) {
    TTradeFixture fixture;
    fixture.Directory.Write("Config.ini", "[System]\r\nCheckList= "s + c.list + "\r\n");
    TTrade_Login login(fixture.Context);
    // This file does not exist, so the message shown to the trader is the built-in default.
    login.SetMessageFile(fixture.Directory / "none.dat");
    TReplyFields fields;
    fields.Branch = c.branch;
    std::string body = LoginReply(fields);
    // No login has been accepted on this filter yet, so the reply is under the base key.
    TEncrypt().Encrypt(body, 0, body.size());
    TSocketPacket reply(body.size(), PT_TRADE_LOGIN);
    std::ranges::copy(body, reply.Body().begin());
    TTrade_PacketFilter filter(fixture.Host, "");
    filter.AfterReceive(reply);
    login.OnPacket(reply);

    const std::string label = std::string(c.list) + "|" + c.branch;
    if (c.allowed) {
      EXPECT_TRUE(fixture.ProcessEnd.Calls.empty()) << label;
      EXPECT_EQ(fixture.Host.Strings["Trade.FirmID"], "8888") << label;
    } else {
      EXPECT_EQ(fixture.Host.MessagesOf("MessageBox"),
                std::vector<std::string>{"您登录的交易客户端,不是您所属的分公司客户端,请下载正确的交易客户端进行登录!"})
          << label;
      ASSERT_EQ(fixture.Host.MessageHub.Sent.size(), 1u) << label;
      EXPECT_EQ(fixture.Host.MessageHub.Sent[0].Number, HM_LOGOFF);
      // The server answers that log-off with the new login id, before the own one is known: no second ending.
      TTrade_LoginOff login_off(fixture.Context);
      TSocketPacket answer;
      answer.Init(0, PT_TRADE_LOGOUT);
      // With no own login id stored, this id would count as newer and end the process again. Only
      // the shared context's mark that an ending is under way holds it back.
      answer.SetBodyText("3000000001");
      login_off.OnPacket(answer);
      EXPECT_EQ(fixture.ProcessEnd.Calls, std::vector<std::string>{"end 0"}) << label;
      EXPECT_EQ(fixture.Host.MessagesOf("MessageBox").size(), 1u) << label;
      EXPECT_EQ(fixture.Host.Strings.count("Trade.FirmID"), 0u) << label;
    }
  }
}

TEST_F(TradeLogin, ABadServerTimeSetsNoTimeAndTheRestGoesOn) {
  TReplyFields fields;
  // Thirteen digits instead of fourteen, so the time cannot be read.
  fields.ServerTime = "2026010509301";
  fields.TraderIdFlag = "y";
  fields.LastAddress = "";
  Host.SystemParams.ShowLastLogin = 1;
  LogInThroughTheWindow(LoginReply(fields));
  EXPECT_TRUE(Login().Execute());
  // The reply still holds a valid trade date, but the host's date is not set when the server time
  // fails.
  EXPECT_EQ(Host.TradeDate, "");
  EXPECT_EQ(Trade().ServerTime, TDateTime{});
  // A lower-case flag still makes the firm id the trader id, for the credential store too.
  EXPECT_EQ(Host.Strings["Trade.TraderID"], "8888");
  EXPECT_EQ(Host.Credentials.UserID, "8888");
  EXPECT_TRUE(Host.MessagesOf("LoginInfo").empty());
  // Without a last address there is nothing to show, and the flag stays set.
  EXPECT_EQ(Host.SystemParams.ShowLastLogin, 1);
}

TEST_F(TradeLogin, OfflineTheStepSucceedsAtOnceAndTheLoginPacketIsLeftAlone) {
  Host.SystemParams.LoginMode = LM_OFFLINE;
  EXPECT_TRUE(Login().Execute());
  EXPECT_FALSE(Login().IsNeeded());
  EXPECT_EQ(WindowsMade, 0);
  EXPECT_FALSE(Trade().Enabled);
  // The odd type 77 and the three-byte body serve as marks: if either changes, the packet has been
  // touched.
  TSocketPacket packet(3, 77);
  EXPECT_TRUE(Login().BuildLoginPacket(packet));
  EXPECT_EQ(packet.GetPacketType(), 77);
  EXPECT_EQ(packet.BodySize(), 3u);

  // A preset packet is left alone in any mode, also for the log-off.
  Host.SystemParams.LoginMode = LM_NORMAL;
  Host.LoginPacketPreset = true;
  EXPECT_TRUE(Login().BuildLoginPacket(packet));
  EXPECT_TRUE(Login().BuildLogoutPacket(packet));
  EXPECT_EQ(packet.GetPacketType(), 77);

  Host.LoginPacketPreset = false;
  Host.Strings["Trade.TraderID"] = "7";
  EXPECT_TRUE(Login().BuildLogoutPacket(packet));
  EXPECT_EQ(packet.GetPacketType(), PT_TRADE_LOGOUT);
  // Outside offline mode and without a preset packet the same call rewrites the packet, here with
  // an empty password because none was stored.
  EXPECT_EQ(packet.BodyView(), LogoutRequestBody({"7", "", "HOST-1"}));
}

TEST_F(TradeLogin, ChannelStatesSetTheLastErrorAndCloseTheWindowWithFailure) {
  Login().OnStatus(CS_TIMEOUT, "ignored before the first login");
  EXPECT_EQ(Login().GetLastError(), "");

  // A connection only records its text and leaves the window open. The timeout drops the channel's
  // text for its own wording, a failed connection puts the text behind its own wording, and a
  // disconnection passes it on unchanged.
  const struct {
    TChannelStatus kind;
    const char* text;
    const char* error;
    int32_t result;
  } cases[] = {
      {CS_CONNECTED, "已连接", "已连接", TLoginWindowProbe::kUnset},
      // A window that ends without a word from the channel has no reason: not the one of the login before.
      {CS_NONE, "none", "", TLoginWindowProbe::kUnset},
      {CS_TIMEOUT, "x", "连接[<GREEN>交易服务器</C>]超时", kModalCancel},
      {CS_CONNECT_FAILED, "拒绝", "连接[<GREEN>交易服务器</C>]失败!原因:<BR><RED>拒绝", kModalCancel},
      {CS_DISCONNECTED, "断开", "断开", kModalCancel},
  };
  for (const auto& c : cases) {
    // Set again for each row, since a disconnection is the one state here that clears it.
    Trade().LoggedIn = true;
    // Zero differs from kUnset, so a row that expects kUnset also proves that the window was
    // really shown.
    int32_t result = 0;
    OnWindowShown = [&](TLoginWindowProbe& window) {
      Trade().ReportStatus(c.kind, c.text);
      result = window.Result();
    };
    Login().Execute();
    EXPECT_EQ(Login().GetLastError(), c.error) << c.kind;
    EXPECT_EQ(result, c.result) << c.kind;
    EXPECT_EQ(Trade().LoggedIn, c.kind != CS_DISCONNECTED) << c.kind;
    Trade().ReportStatus(CS_NONE, "");
  }
}

TEST_F(TradeLogin, ALoginThatFailsAfterASuccessDoesNotGiveTheSuccessAsItsReason) {
  LogInThroughTheWindow(LoginReply());
  ASSERT_TRUE(Login().Execute());
  // The success text is kept as the object's last error, although the host's SysLogin.LastError is
  // left empty.
  EXPECT_EQ(Login().GetLastError(), "登录[<GREEN>交易服务器</C>]成功!");
  // The next pass's window ends without a word, as a closing application ends it.
  OnWindowShown = nullptr;
  EXPECT_FALSE(Login().Execute());
  EXPECT_EQ(Login().GetLastError(), "");
}

TEST_F(TradeLogin, AStepBeginsTheLoginAndDisconnectsBeforeItShowsTheWindow) {
  // The channel has to be connected for the step to have something to disconnect.
  Trade().Connected = true;
  std::vector<std::string> before_window;
  // The calls are copied while the window is up, so whatever follows its closing cannot slip into
  // the comparison.
  OnWindowShown = [&](TLoginWindowProbe&) { before_window = Host.Calls; };
  Login().Execute();
  std::erase_if(before_window, [](const std::string& call) { return !call.starts_with("Trade."); });
  // The first three calls come from the test's own Login(), made on the way to Execute; the step
  // itself adds BeginLogin and then Disconnect.
  EXPECT_EQ(before_window, (std::vector<std::string>{
                               "Trade.Subscribe Trade.Login 4096,4101,4114,4102,5639", "Trade.AttachModule Trade.Login",
                               "Trade.AttachModule IPacketFilter", "Trade.BeginLogin", "Trade.Disconnect"}));
}

TEST_F(TradeLogin, LoginDoneAsksForSectionsAndFirmAndLogOffSendsTheLogOff) {
  Host.Strings["Trade.TraderID"] = "8888000001";
  Host.Strings["Trade.Password"] = "888888";
  Host.Strings["Trade.LoginID"] = "3000000001";
  Host.MessageHub.RegisterWindow(Login().GetHandle(), {HM_LOGIN_DONE, HM_LOGOFF});
  // Making the login object has already recorded calls, which would otherwise mix with those of
  // the message.
  Host.Calls.clear();
  Host.MessageHub.SendCode(HM_LOGIN_DONE, 0, 0);
  std::vector<std::string> trade_calls;
  for (const std::string& call : Host.Calls) {
    if (call.starts_with("Trade.")) trade_calls.push_back(call);
  }
  EXPECT_EQ(trade_calls, (std::vector<std::string>{"Trade.SendPacket 4101", "Trade.SendPacket 4114"}));
  EXPECT_TRUE(Trade().Enabled);
  ASSERT_EQ(Trade().SentPackets.size(), 2u);
  std::string body(Trade().SentPackets[0]->BodyView());
  // The query's body is under the base key, whereas the log-off request further down is compared
  // as it stands.
  TEncrypt().Decrypt(body, 0, body.size());
  EXPECT_EQ(body, QueryRequestBody({"8888000001", "888888", "HOST-1"}));

  Host.SystemParams.LoginMode = LM_OFFLINE;
  Host.MessageHub.SendCode(HM_LOGIN_DONE, 0, 0);
  EXPECT_FALSE(Trade().Enabled);
  // Offline mode disables the channel, but two more requests join the first two, which makes four.
  EXPECT_EQ(Trade().SentPackets.size(), 4u) << "the requests go out in every mode";

  Host.MessageHub.SendCode(HM_LOGOFF, 0, 0);
  // The log-off goes out as a request and not with the sent packets, so it is looked for in
  // another list.
  ASSERT_EQ(Trade().Requests.size(), 1u);
  EXPECT_EQ(Trade().Requests[0]->GetPacketType(), PT_TRADE_LOGOUT);
  EXPECT_EQ(Trade().Requests[0]->BodyView(), LogoffRequestBody({"8888000001", "888888", "HOST-1"}, "3000000001"));
}

TEST_F(TradeLogin, SectionsAndTheFirmRecordReachTheHost) {
  // A section record takes 35 bytes and its first byte chooses the value it goes to; 2 leads to
  // Trade.JQSection.
  std::string sections(35, ' ');
  sections[0] = '2';
  section_record::kName.Write(sections, "早盘");
  section_record::kStart.Write(sections, "90000");
  section_record::kEnd.Write(sections, "113000");
  Login();
  Host.Strings["Trade.GPSection"] = "old";
  // Behind the full record come one with the code 9, which shows up in none of the three values,
  // and a lone 2, too short to be a record. The old Trade.GPSection is emptied although no record
  // names it.
  Receive(PT_TRADE_SECTIONS, sections + "9" + std::string(34, ' ') + "2");
  EXPECT_EQ(Host.Strings["Trade.JQSection"], "[早盘]09:00:00-11:30:00 ");
  EXPECT_EQ(Host.Strings["Trade.GPSection"], "");
  EXPECT_EQ(Host.Strings["Trade.ZSSection"], "");

  // Those who listen are told of every answer once the record holds it.
  const std::string_view firm(Login().FirmRecord().data(), firm_info::kSize);
  std::vector<std::string> told;
  const auto listening = Login().FirmInfoReplies().Listen([&] { told.emplace_back(firm_info::kFirmId.Trimmed(firm)); });
  Host.Calls.clear();
  Receive(PT_TRADE_FIRM_INFO, "8888" + std::string(12, ' ') + "练习交易商");
  EXPECT_EQ(Host.Data["Trade.FirmInfo"].PtrValue, Login().FirmRecord().data());
  EXPECT_EQ(firm_info::kFirmName.Trimmed(firm), "练习交易商");
  EXPECT_EQ(firm.substr(30), std::string(firm_info::kSize - 30, '\0'));

  Host.Calls.clear();
  Receive(PT_TRADE_FIRM_INFO, std::string(400, 'x'), "20001");
  // A failed answer clears the record and does not publish it again, yet the listeners are told.
  // The second entry in told is empty because the record was cleared before they were called.
  EXPECT_EQ(firm, std::string(firm_info::kSize, '\0'));
  EXPECT_EQ(std::ranges::count(Host.Calls, "SetData Trade.FirmInfo"s), 0);
  EXPECT_EQ(told, (std::vector<std::string>{"8888", ""}));
}

TEST_F(TradeLogin, NoticesAndFillNoticesPopUp) {
  Login();
  // The notice has a 50-byte head with code and title, and the text follows directly behind it.
  std::string notice(50, ' ');
  notice_record::kCode.Write(notice, "003");
  notice_record::kTitle.Write(notice, "停盘通知");
  Receive(PT_TRADE_NOTICE, notice + "今日停盘");
  ASSERT_EQ(Popups.Shown.size(), 1u);
  EXPECT_EQ(Popups.Shown[0].Text, "今日停盘");
  EXPECT_EQ(Popups.Shown[0].Title, "停盘通知");
  EXPECT_TRUE(Popups.Shown[0].KeepOpen);
  Popups.Shown[0].OnLink();
  EXPECT_EQ(Popups.Forms, std::vector<std::string>{"Kestrom.Message"});

  // Byte 1 parts columns and byte 6 parts rows, the first row naming the columns. Date and number
  // are joined, so 20260105 and 10086 give 2026010510086. The literals are split because a hex
  // escape would swallow the digits or the letter C that follow it.
  Receive(PT_TRADE_FILL_NOTICE,
          "CONTNO\x01"
          "CONTDT\x06"
          "10086\x01"
          "20260105\x06"
          "10087\x01"
          "20260106");
  ASSERT_EQ(Popups.Shown.size(), 2u);
  EXPECT_EQ(Popups.Shown[1].Text,
            "您的委托已经成交合同编号为2026010510086\r\n您的委托已经成交合同编号为2026010610087\r\n");
  // A header without rows has no fill to report and opens no pop-up.
  Receive(PT_TRADE_FILL_NOTICE, "CONTNO\x06");
  EXPECT_EQ(Popups.Shown.size(), 2u);
}

TEST_F(TradeLogin, FillNoticesStayHiddenWhenTheConfigurationSaysSo) {
  // Written before Login() makes the object, so the setting is in place from the start.
  Directory.Write("Config.ini", "[System]\r\nShowContractMsg=0\r\n");
  Login();
  Receive(PT_TRADE_FILL_NOTICE,
          "CONTNO\x06"
          "1");
  EXPECT_TRUE(Popups.Shown.empty());
}

// Every type the object receives, with bodies that are empty, short and far too long.
TEST_F(TradeLogin, BodiesOfAnySizeAreHandled) {
  Login();
  for (const uint16_t type : {PT_TRADE_LOGIN, PT_TRADE_SECTIONS, PT_TRADE_FIRM_INFO, PT_TRADE_NOTICE,
                              PT_TRADE_FILL_NOTICE, uint16_t{0x7777}}) {
    for (const size_t size : {0u, 1u, 20u, 60000u}) {
      TSocketPacket packet(size, type);
      std::ranges::fill(packet.Body(), '7');
      // Handed over directly and not through the filter, so the sevens arrive unchanged and the
      // subscription does not hold back the unknown type.
      Login().OnPacket(packet);
    }
  }
  // The field is 16 bytes wide, so an overlong body fills it and goes no further.
  EXPECT_EQ(Host.Strings["Trade.FirmID"], std::string(16, '7'));
  EXPECT_EQ(Host.Strings["Trade.JQSection"], "");
  // The last login reply was all sevens, a branch outside no list; the empty one cleared the record's tail.
  EXPECT_TRUE(ProcessEnd.Calls.empty());
}

// Looks up one message code in a file written for each call, either as plain XML or in the
// scrambled form.
class TradeMessageTexts : public TradeLogin {
 protected:
  std::string TextFrom(std::string_view file_bytes, bool scrambled = false) {
    std::string bytes(file_bytes);
    if (scrambled) {
      std::string body = bytes;
      // Scrambling comes first because the checksum in the header is taken over the scrambled
      // bytes.
      ScrambleXml(body, "Mox8831");
      bytes = "XML" + LittleEndianBytes(XmlChecksum(body)) + body;
    }
    Login().SetMessageFile(Directory.Write("QuorvelSystem.dat", bytes));
    return Login().GetMessageText("m1001", "default");
  }
};

TEST_F(TradeMessageTexts, TheFieldOfTheCodeGivesItsDescOrTheDefault) {
  // The root may have any name, and element names and codes match without regard to case. The
  // first item holds the same field code under another item code, so its text must not be chosen.
  const std::string xml = R"(<?xml version="1.0" encoding="GB2312"?>
<Anything><Other/><string><ITEM Code="Other"><Field Code="m1001" Desc="wrong"/></ITEM>
<Item Code="message"><Field Code="m1000" Desc="no"/><FIELD Code="M1001" Desc="请使用本分公司客户端"/></Item></string></Anything>)";
  EXPECT_EQ(TextFrom(xml), "请使用本分公司客户端");
  EXPECT_EQ(TextFrom(xml, true), "请使用本分公司客户端");
  // A field that is found but has no Desc gives an empty text; the default is kept for a code or a
  // file that cannot be read or found.
  EXPECT_EQ(TextFrom(R"(<R><String><Item Code="Message"><Field Code="m1001"/></Item></String></R>)"), "");
  EXPECT_EQ(TextFrom(R"(<R><String><Item Code="Message"><Field Code="m1002" Desc="x"/></Item></String></R>)"),
            "default");
  EXPECT_EQ(TextFrom("<R><String><Item"), "default");
  std::string damaged = "XML" + std::string(4, '\x01') + "garbage";
  EXPECT_EQ(TextFrom(damaged), "default");
  Login().SetMessageFile(Directory / "missing.dat");
  EXPECT_EQ(Login().GetMessageText("m1001", "default"), "default");
}

}  // namespace
}  // namespace quorvel

/*
 * Runs TMarket_JJ between a fake channel and a recording consumer, with a small ware table written
 * to disk. Packets go in through Receive, whose part defaults to 'N', the last part; '0' is a
 * first part and 'M' a middle one. The module joins the parts of a snapshot, completes its records
 * from the ware table and publishes them, and RequestData sends again what it holds. Wares, flags
 * and extras stay in jj_ between calls, so later steps of a test build on earlier ones. The last
 * tests cover the size bounds and use from two threads.
 */
#include "connections/market/market_jj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "base/text.h"
#include "formats/input_bounds.h"
#include "formats/market_record.h"
#include "formats/packet_types.h"
#include "market_test_support.h"
#include "support/portable/data_blocks.h"

namespace quorvel {
namespace {

const std::vector<TestField> kColumns = WareColumns();

class MarketJJ : public MarketFixture, public testing::Test {
 protected:
  MarketJJ() {
    // Members are built before this body runs, so jj_ exists before the two files do: it has to
    // read the ware table later than in its constructor.
    data_.Write("FileList.ini", "[FileList]\r\nJJ.Dat=0\r\n");
    data_.Write(
        "JJ.Dat",
        DatFile({DataBlock(
            "TB_JJ_WARE", kColumns,
            {{"W1", "8888", "白银", "S1", "100", "5.5", "10", "1", "A", "上海库", "2026-01-05", "B1", "L1"},
             {"W2", "8001", "黄金", "S2", "20", "412.5", "0.5", "1", "B", "天津库", "2026-01-06", "B2", "L2"}})}));
    channel_.AttachModule(jj_);
    channel_.Subscribe(consumer_, {PT_JJ_WARE, PT_JJ_QUOTE, PT_JJ_STATE, PT_JJ_EXTRA, PT_JJ_WARE_FLAG});
  }

  // As the channel hands them over; the fake channel would hand republished packets back to the publisher.
  void Receive(uint16_t type, std::string_view body, char part = 'N') { jj_.OnPacket(*MakePacket(type, body, part)); }

  TMarket_JJ jj_{context_};
  Consumer consumer_;
};

TEST_F(MarketJJ, ATwoPartSnapshotIsComposedWholeInItsLastPart) {
  // Part '0' is passed on with its surrounding blanks, but its ware is also held back until the
  // last part completes the snapshot.
  Receive(PT_JJ_WARE, " W1|5.6|3|5.8|5.5|2|8001|4|90\x06 ", '0');
  Receive(PT_JJ_WARE, "W2|413|0|413|412|0||6|0\x06");
  ASSERT_EQ(consumer_.Received.size(), 2u);
  EXPECT_EQ(consumer_.Received[0].Part, '0');
  EXPECT_EQ(consumer_.Received[0].Body, " W1|5.6|3|5.8|5.5|2|8001|4|90\x06 ") << "a first part goes on as it came";
  // The packet gives the changing values, the table the rest. For W1, state 4 becomes 竞价中 and 90
  // seconds become 01分30秒; name, warehouse and date come from its row in JJ.Dat.
  EXPECT_EQ(consumer_.Received[1].Body,
            "||W1||白银|S1|100|5.5|5.6|3|5.8|5.5|2|10|1|竞价中|01分30秒|A|【详细】|8001|上海库|2026-01-05|B1|"
            "|||0|||90||0|N|0|L1|8888|\x06"
            "||W2||黄金|S2|20|412.5|413|0|413|412|0|0.5|1|已流标|0|B|【详细】||天津库|2026-01-06|B2|"
            "|||0|||0||0|N|0|L2|8001|\x06");

  // This snapshot lists W2 alone, so W1 has to vanish from what a later request returns.
  Receive(PT_JJ_WARE, "W2|1|1|1|1|1||4|5");
  jj_.RequestData(nullptr, PT_JJ_WARE);
  ASSERT_EQ(consumer_.Received.size(), 4u);
  EXPECT_EQ(SplitRecords(consumer_.Received[3].Body).size(), 1u) << "a new snapshot replaces the wares";
  EXPECT_EQ(GetRecordField(consumer_.Received[3].Body, 1), "W2");
}

TEST_F(MarketJJ, TheTradersFirmIsMarkedOnceTheTradeLoginGivesIt) {
  Receive(PT_JJ_QUOTE, "W1|1|2|3|4|5|8888");
  EXPECT_EQ(GetRecordField(consumer_.Received.back().Body, 2), "") << "no firm yet, nothing marked";

  // No length goes with the pointer below, so the buffer must be as large as its reader expects:
  // 263 characters, with the firm at offsets 48 to 51.
  std::string login_ret(263, ' ');
  login_ret.replace(48, 4, "8888");
  TDataInfo data;
  InitDataInfoPointer(data, login_ret.data());
  host_.Data["Trade.LoginRet"] = data;
  host_.SystemParams.MarketFlag = 1;
  // The same quote as before now gets its mark, so the firm is looked up after the module was
  // built. 8888 is both the firm in W1's table row and the last field of this quote.
  Receive(PT_JJ_QUOTE, "W1|1|2|3|4|5|8888");
  EXPECT_EQ(GetRecordField(consumer_.Received.back().Body, 2), "△*");
  // Position 17 holds 【详细】 in the first test, where neither the firm nor MarketFlag is set.
  EXPECT_EQ(GetRecordField(consumer_.Received.back().Body, 17), "0");
}

TEST_F(MarketJJ, AHiddenWareLeavesTheSnapshotButKeepsItsUpdates) {
  Receive(PT_JJ_WARE, "W1|1\x06W2|2");
  consumer_.Received.clear();
  Receive(PT_JJ_WARE_FLAG, "W2|a|b|h");
  // One flag packet causes two deliveries: a snapshot without W2, then the flag itself. In that
  // order the consumer has the shortened list before it sees the flag.
  ASSERT_EQ(consumer_.Received.size(), 2u);
  EXPECT_EQ(consumer_.Received[0].Type, PT_JJ_WARE) << "the fresh snapshot comes first";
  EXPECT_EQ(SplitRecords(consumer_.Received[0].Body).size(), 1u);
  EXPECT_EQ(GetRecordField(consumer_.Received[0].Body, 1), "W1");
  EXPECT_EQ(consumer_.Received[1].Body, "W2|a|b|h") << "flags go on as they came";

  // Hiding affects snapshots only: the state of W2 is still published, with its flag at position
  // 31. The flag came as "h" and is held in upper case.
  Receive(PT_JJ_STATE, "W2|5|12");
  EXPECT_EQ(GetRecordField(consumer_.Received.back().Body, 14), "暂停");
  EXPECT_EQ(GetRecordField(consumer_.Received.back().Body, 31), "H");

  jj_.RequestData(nullptr, PT_JJ_WARE_FLAG);
  // W1 never had a flag packet and shows the defaults: an empty text, 0 and N.
  EXPECT_EQ(consumer_.Received.back().Body, "|W1||0|N|\x06|W2|a|b|H|\x06");
  const size_t before = consumer_.Received.size();
  jj_.RequestData(nullptr, PT_JJ_EXTRA);
  EXPECT_EQ(consumer_.Received.size(), before) << "an empty extra list sends nothing";
  Receive(PT_JJ_EXTRA, "E1|x|y", 'M');
  Receive(PT_JJ_EXTRA, "E2|z");
  jj_.RequestData(nullptr, PT_JJ_EXTRA);
  // A short record is filled up with its last field, and the first field after the key is put in
  // upper case: "E2|z" gives Z followed by five z. E1 came in a middle part and is kept just the
  // same.
  EXPECT_EQ(consumer_.Received.back().Body, "|E1|X|y|y|y|y|y|\x06|E2|Z|z|z|z|z|z|\x06");
  jj_.RequestData(nullptr, PT_MARKET_LOGIN);
  EXPECT_EQ(consumer_.Received.back().Body, "|E1|X|y|y|y|y|y|\x06|E2|Z|z|z|z|z|z|\x06") << "other types are ignored";
}

TEST_F(MarketJJ, OtherPacketsAndBlankTextsGoOnUnchanged) {
  Receive(PT_JJ_QUOTE, " \r\n");
  // A type that the module does not handle still goes to the channel, which is why Dispatched
  // holds two packets and the consumer one.
  Receive(PT_MARKET_STATE, "x");
  ASSERT_EQ(consumer_.Received.size(), 1u) << "only the subscribed type reaches the consumer";
  EXPECT_EQ(consumer_.Received[0].Body, " \r\n");
  EXPECT_EQ(channel_.Dispatched.size(), 2u);
  EXPECT_EQ(channel_.Dispatched[1]->GetBodyText(), "x");
}

TEST_F(MarketJJ, TheHostsRequestSendsTheSubscription) {
  SendMessageW(jj_.GetHandle(), HM_JJ_REQUEST, 0, 0);
  // The login message adds no packet: the count of one below belongs to HM_JJ_REQUEST.
  SendMessageW(jj_.GetHandle(), HM_LOGIN_DONE, 0, 0);
  ASSERT_EQ(channel_.SentPackets.size(), 1u);
  EXPECT_EQ(channel_.SentPackets[0]->GetPacketType(), PT_MARKET_SUBSCRIBE);
  EXPECT_EQ(channel_.SentPackets[0]->GetBodyText(), "Kind=1\x01PIDList=6600,6601,6602,6603,6604");
  EXPECT_EQ(jj_.GetName(), "Market.JJ");
}

// A server that sends what is past a bound: each packet is refused as a malformed one, told once in the host's log,
// and the next good packet is taken as ever.
TEST_F(MarketJJ, WhatIsPastABoundIsRefusedToldOnceAndTheNextGoodPacketTaken) {
  Receive(PT_JJ_WARE, "W1|1\x06W2|2");
  consumer_.Received.clear();

  // Extras with new keys without end: the table fills to its bound, the packet past it is refused and the table
  // released; the packets after it fill it again, and nothing more is told.
  constexpr size_t kKeysInAPacket = 1500;
  size_t first = 0;
  for (int packet = 0; packet < 30; ++packet, first += kKeysInAPacket) {
    std::string body;
    for (size_t i = first; i < first + kKeysInAPacket; ++i)
      body += "B" + std::to_string(i) + "|bid|8001|1|5|最新出价|1\x06";
    Receive(PT_JJ_EXTRA, body);
  }
  // With the bound of 20000 keys, 13 packets fit (19500 keys) and the 14th is refused and empties
  // the table. Packets 15 to 27 fill it again, the 28th is refused, and the last two leave 3000
  // keys.
  const size_t taken = kMaxAuctionKeys / kKeysInAPacket;
  EXPECT_EQ(consumer_.BodiesOf(PT_JJ_EXTRA).size(), 30 - 2) << "the two packets past the bound go no further";
  EXPECT_EQ(host_.Log, std::vector<std::string>{"行情服务器的包(类型6603)已拒收:附加数据超过20000个,该表已释放"});
  jj_.RequestData(nullptr, PT_JJ_EXTRA);
  EXPECT_EQ(SplitRecords(consumer_.Received.back().Body).size(), (30 - 2 * taken - 2) * kKeysInAPacket);

  // Snapshot parts without a last one: refused once their parts pass the bound, up to the last part.
  host_.Log.clear();
  consumer_.Received.clear();
  const std::string part(60'000, 'p');
  // The loop runs far enough past the bound for at least two parts to be refused, and still one
  // line is logged.
  for (size_t sent = 0; sent <= kMaxAuctionText + part.size(); sent += part.size()) Receive(PT_JJ_WARE, part, 'M');
  const size_t passed = consumer_.Received.size();
  // Each part counts one byte more than its text, 60001 here.
  EXPECT_EQ(passed, kMaxAuctionText / (part.size() + 1)) << "the parts before the bound went on as they came";
  EXPECT_EQ(host_.Log, std::vector<std::string>{"行情服务器的包(类型6600)已拒收:分包合计超过8MB"});
  Receive(PT_JJ_QUOTE, "W1|9");
  ASSERT_EQ(consumer_.Received.size(), passed + 1);
  EXPECT_EQ(GetRecordField(consumer_.Received.back().Body, 7), "9") << "quotes go on meanwhile";
  // A refused text lasts until its last part. This packet ends it and is dropped with it, so the
  // wares stay as they were and the packet after it starts a new snapshot.
  Receive(PT_JJ_WARE, "W2|2");
  EXPECT_EQ(consumer_.Received.size(), passed + 1) << "the last part of the text refused";
  jj_.RequestData(nullptr, PT_JJ_WARE);
  EXPECT_EQ(SplitRecords(consumer_.Received.back().Body).size(), 2u) << "the wares as they were";
  Receive(PT_JJ_WARE, "W2|3");
  EXPECT_EQ(GetRecordField(consumer_.Received.back().Body, 1), "W2") << "the next snapshot is taken";
  jj_.RequestData(nullptr, PT_JJ_WARE);
  EXPECT_EQ(SplitRecords(consumer_.Received.back().Body).size(), 1u);
  EXPECT_EQ(host_.Log.size(), 1u);
}

// Quotes set all five values of a ware to one number, so a record torn between two quotes would show two.
TEST_F(MarketJJ, RequestsAndPacketsOnTwoThreadsNeverTearARecord) {
  // Both wares start with five equal values, so a snapshot taken before the first quote passes the
  // check too.
  Receive(PT_JJ_WARE, "W1|0|0|0|0|0\x06W2|0|0|0|0|0");
  consumer_.Received.clear();
  std::atomic<int> nested = 0;
  consumer_.OnDelivery = [&](TSocketPacket& packet) {
    // A consumer that asks for data while it is being served.
    if (packet.GetPacketType() == PT_JJ_QUOTE) {
      ++nested;
      // This call re-enters the module on the thread that is delivering. A lock that is not
      // recursive and is held during delivery would hang here.
      jj_.RequestData(nullptr, PT_JJ_WARE_FLAG);
    }
  };
  constexpr int kQuotes = 1000;
  std::thread packets([&] {
    for (int i = 1; i <= kQuotes; ++i) {
      const std::string n = std::to_string(i);
      // Odd numbers go to W2 and even ones to W1, so the two wares differ and values can be
      // compared only within one record.
      Receive(PT_JJ_QUOTE, "W" + std::to_string(1 + i % 2) + "|" + n + "|" + n + "|" + n + "|" + n + "|" + n);
    }
  });
  for (int i = 0; i < kQuotes; ++i) jj_.RequestData(nullptr, PT_JJ_WARE);
  // Received is read without a lock below, so the packet thread must have ended first.
  packets.join();

  EXPECT_EQ(nested, kQuotes);
  size_t snapshots = 0;
  for (const Consumer::Copy& copy : consumer_.Received) {
    if (copy.Type != PT_JJ_WARE) continue;
    ++snapshots;
    ASSERT_EQ(SplitRecords(copy.Body).size(), 2u);
    for (const std::string_view record : SplitRecords(copy.Body)) {
      // The separator count catches a record that was cut or run together; positions 7 to 11 are
      // the five values that a quote sets.
      ASSERT_EQ(std::ranges::count(record, '|'), 36);
      for (int position = 8; position <= 11; ++position) {
        ASSERT_EQ(GetRecordField(record, position), GetRecordField(record, 7)) << record;
      }
    }
  }
  // Quotes and nested flag requests produce no snapshot, so the count equals the requests made by
  // this thread.
  EXPECT_EQ(snapshots, size_t{kQuotes});
}

}  // namespace
}  // namespace quorvel

/*
 * Checks the parsing of the news list answer, the captions and page addresses built from its
 * items, and the file of keys already read. ParseNewsList gives no value for an answer it refuses
 * and an empty list for one without items, so callers can tell the two apart.
 */
#include "formats/news_list.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/error.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

TEST(NewsList, TakesTheItemsOfASuccessfulAnswerUpToTheFirstItCannotRead) {
  // The item whose KEYID is a number ends the reading: the three before it are kept, and N4 is
  // lost although it is well formed.
  const std::string good = ToUtf8(
      R"({"STATUS":"0","DATAS":[{"KEYID":"N1","TITLE":"交割公告","OPTDATE":"20240131093000"},)"
      R"({"KEYID":"n2","TITLE":"休市","OPTDATE":"20240201"},{"KEYID":"公告3","TITLE":"通知","OPTDATE":"20240202日"},)"
      R"({"KEYID":7},{"KEYID":"N4","TITLE":"x","OPTDATE":"1"}]})");
  const auto items = ParseNewsList(good);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].KeyID, "N1");
  EXPECT_EQ((*items)[0].Title, "交割公告");
  EXPECT_EQ((*items)[1].OptDate, "20240201");
  // Only the title, which is shown, is decoded: the key and the date stay the server's UTF-8 bytes.
  EXPECT_EQ((*items)[2].Title, "通知");
  EXPECT_EQ((*items)[2].KeyID,
            "\xE5\x85\xAC\xE5\x91\x8A"
            "3");
  EXPECT_EQ((*items)[2].OptDate, "20240202\xE6\x97\xA5");

  EXPECT_EQ(ParseNewsList(R"({"STATUS":"0"})")->size(), 0u);
  // A list nested beyond any stack's depth has no item, and nothing of it overflows the stack.
  const std::string deep(200'000, '[');
  EXPECT_EQ(ParseNewsList(R"({"STATUS":"0","DATAS":[)" + deep + std::string(200'000, ']') + "]}")->size(), 0u);
  // STATUS must be the string "0", not the number. Cut off JSON, a root that is no object and a
  // title with broken UTF-8 refuse the whole answer.
  for (const char* refused :
       {R"({"STATUS":"1","DATAS":[]})", R"({"STATUS":0,"DATAS":[]})", R"(["STATUS"])", R"({"STATUS":"0","DATAS":[)", "",
        "<html>", "{\"STATUS\":\"0\",\"DATAS\":[{\"KEYID\":\"N1\",\"TITLE\":\"\xE5\x85\",\"OPTDATE\":\"1\"}]}"}) {
    EXPECT_FALSE(ParseNewsList(refused)) << refused;
  }
}

TEST(NewsList, ShowsDatesAndBuildsPageAddresses) {
  EXPECT_EQ(NewsDateCaption("20240131093000"), "2024-01-31");
  // The bars are put in even where the month and day are missing.
  EXPECT_EQ(NewsDateCaption("2024"), "2024--");
  EXPECT_EQ(NewsPageAddress("http://127.0.0.1:8/", "file/txt/INFO/%s/%s.HTML", "K1"),
            "http://127.0.0.1:8/file/txt/INFO/K1/K1.HTML");
  // The key fills each %s and is escaped byte by byte, so its slashes cannot add path levels. 公
  // gives %B9%AB here and %E5%85%AC below, because the bytes are taken as they come.
  EXPECT_EQ(NewsPageAddress("", "p/%s?k=%s", "a/../b c&公"), "p/a%2F..%2Fb%20c%26%B9%AB?k=a%2F..%2Fb%20c%26%B9%AB");
  EXPECT_EQ(NewsPageAddress("r/", "p/%s.html",
                            "\xE5\x85\xAC"
                            "3"),
            "r/p/%E5%85%AC3.html");
  EXPECT_EQ(NewsPageAddress("r/", "fixed.html", "K"), "r/fixed.html");
  // Two places are the most an address may have; a third is an error.
  EXPECT_THROW(NewsPageAddress("r/", "%s%s%s", "K"), Error);
}

TEST(NewsList, ReadKeysMatchInAnyCaseAndSurviveASave) {
  const TempDir dir;
  TReadKeys keys;
  // A file that does not exist yet loads as an empty list.
  keys.Load(dir / "News.dat");
  EXPECT_TRUE(keys.Keys().empty());
  EXPECT_TRUE(keys.Add("Key誠"));
  EXPECT_FALSE(keys.Add("KEY誠"));
  EXPECT_TRUE(keys.Add("2"));
  keys.Save(dir / "News.dat");
  // The spelling added first is the one saved, one key to a line.
  EXPECT_EQ(dir.Read("News.dat"), "Key誠\r\n2\r\n");

  TReadKeys loaded;
  loaded.Load(dir / "News.dat");
  EXPECT_TRUE(loaded.Contains("key誠"));
  EXPECT_EQ(loaded.Keys().size(), 2u);
}

}  // namespace
}  // namespace quorvel

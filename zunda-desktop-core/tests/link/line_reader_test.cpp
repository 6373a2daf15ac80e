// The line reader over real sockets: boundaries, the budget, the stop flag,
// time-outs and the trimming rule.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "link/line_reader.h"
#include "transports.h"

namespace zunda {
namespace {

using namespace std::chrono_literals;
using testing::connect_ends;
using testing::Transport;

// The test plays the phone by writing raw bytes, while the desktop end sits behind read_line. The
// 20 ms receive time-out lets a waiting read wake often, and stop_ is atomic because another
// thread may raise it during a read.
class Lines : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    auto ends = connect_ends(GetParam());
    phone_ = std::move(ends.phone);
    reader_.emplace(std::move(open_connection(std::move(ends.desktop), 20ms).value().reader));
  }
  Result<std::optional<std::string>> next() { return read_line(*reader_, stop_); }
  void expect_line(const std::string& want) {
    auto got = next();
    ASSERT_TRUE(got.ok()) << got.error();
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ(**got, want);
  }
  void expect_end() {
    auto got = next();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_FALSE(got->has_value());
  }
  void expect_failure(const std::string& text) {
    auto got = next();
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), text);
  }
  // Large lines go out from a thread, since the socket holds less than a line.
  std::thread send_later(std::string bytes, bool then_close) {
    // The thread uses phone_ through this, so the caller must join it before the fixture goes or
    // phone_ is replaced. The write's result is dropped because a refused line makes the reader
    // close early.
    return std::thread([this, bytes = std::move(bytes), then_close] {
      (void)phone_.write_all(bytes);
      if (then_close) phone_.close();
    });
  }

  platform::Stream phone_;
  std::optional<LineReader> reader_;
  std::atomic<bool> stop_{false};
};

TEST_P(Lines, TrimmingRule) {
  // The ends lose CR, tab, U+00A0 and U+3000, while the spaces inside {"b": 2 } and the U+2028
  // between a and b stay.
  const std::string sent =
      "{\"a\":1}\r\n"
      "  \t\xC2\xA0{\"b\": 2 }\xE3\x80\x80 \n"
      "\xEF\xBB\xBF{}\n"
      "\n"
      "a \xE2\x80\xA8 b\n";
  ASSERT_TRUE(phone_.write_all(sent).ok());
  expect_line("{\"a\":1}");
  expect_line("{\"b\": 2 }");
  expect_line("\xEF\xBB\xBF{}");  // a byte-order mark is no white space
  expect_line("");
  expect_line("a \xE2\x80\xA8 b");
  phone_.close();
  expect_end();
}

TEST_P(Lines, IncompleteLineThenCloseIsTheEnd) {
  ASSERT_TRUE(phone_.write_all("{\"a\":").ok());
  phone_.close();
  expect_end();
  // The end is lasting: the half line is not handed out by a later read either.
  expect_end();
}

TEST_P(Lines, PiecesWithPausesComeBackWhole) {
  // Each pause is several receive time-outs long.
  std::thread slow([this] {
    // With 100 ms between pieces and a 20 ms time-out, the reader must keep its partial line
    // across several empty wake-ups.
    for (const char* piece : {"{\"v\":", "\"2.0.0\"", "}\n"}) {
      (void)phone_.write_all(piece);
      std::this_thread::sleep_for(100ms);
    }
  });
  expect_line("{\"v\":\"2.0.0\"}");
  slow.join();
}

TEST_P(Lines, StopFlagWinsOverABufferedLine) {
  ASSERT_TRUE(phone_.write_all("uno\ndos\n").ok());
  expect_line("uno");
  // Both lines went out in one write, so the flag has to be looked at before a line that is
  // already there.
  stop_ = true;
  expect_failure("cancelado");
}

TEST_P(Lines, StopFlagIsSeenWhileWaiting) {
  std::thread raise([this] {
    std::this_thread::sleep_for(100ms);
    stop_ = true;
  });
  expect_failure("cancelado");
  raise.join();
}

TEST_P(Lines, InvalidUtf8) {
  ASSERT_TRUE(phone_.write_all("{\"v\":\"\xFF\"}\n{}\n").ok());
  expect_failure("UTF-8 inválido");
}

TEST_P(Lines, LongestLineIsAccepted) {
  // With its LF this line is exactly MAX_LINE_BYTES long. The short line behind it shows that the
  // following bytes are not lost.
  std::thread sender = send_later(std::string(MAX_LINE_BYTES - 1, 'x') + "\nok\n", false);
  auto got = next();
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_TRUE(got->has_value());
  EXPECT_EQ((*got)->size(), MAX_LINE_BYTES - 1);
  expect_line("ok");
  sender.join();
}

TEST_P(Lines, OneByteMoreIsTooLarge) {
  struct Case { const char* what; bool close; };
  for (const Case c : {Case{"LF behind", false}, Case{"closed right there", true}}) {
    // Each case needs a fresh connection, since the refused line leaves the old one unusable. The
    // previous sender is already joined, so replacing phone_ is sound.
    SetUp();
    // The refusal must not wait for an LF, and a close right after the last byte must not turn it
    // into a plain end.
    std::thread sender = send_later(std::string(MAX_LINE_BYTES, 'x') + (c.close ? "" : "\n"), c.close);
    expect_failure("mensaje demasiado grande");
    reader_.reset();  // closes our side, so a blocked sender gives up
    sender.join();
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, Lines, ::testing::Values(Transport::socket_pair, Transport::loopback),
                         [](const auto& info) { return std::string(testing::transport_name(info.param)); });

TEST(TrimWhiteSpace, UnicodeWhiteSpaceAtBothEnds) {
  // The ends hold U+0085, U+000B, U+200A, U+205F and U+1680.
  EXPECT_EQ(trim_white_space("\xC2\x85\x0B x \xE2\x80\x8A\xE2\x81\x9F\xE1\x9A\x80"), "x");
  EXPECT_EQ(trim_white_space("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // U+200B is not white space
  EXPECT_EQ(trim_white_space(" \r\n"), "");
}

}  // namespace
}  // namespace zunda

// SHA-256 against the examples of FIPS 180-4 (one block, two blocks, the
// million a's) and the padding edges, where a message of 55, 56 and 64
// bytes changes how many blocks the padding takes.

#include "common/failure.h"
#include "common/sha256.h"
#include "common/text_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kelvarn {
namespace {

TEST(Sha256, FipsExamples) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
       "nopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256_hex(c.message), c.digest) << c.message.substr(0, 20);
}

TEST(Sha256, PaddingEdgesAndPiecewiseUpdates) {
  // Digests of 'a' repeated 55, 56 and 64 times (one block of padding, a
  // second block for the length, a full block and then the padding).
  const struct {
    std::size_t length;
    const char* digest;
  } cases[] = {
      {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases) {
    const std::string message(c.length, 'a');
    EXPECT_EQ(sha256_hex(message), c.digest) << c.length;
    Sha256 pieces;  // the same message in uneven pieces
    for (std::size_t at = 0; at < message.size(); at += 7) pieces.update(std::string_view(message).substr(at, 7));
    EXPECT_EQ(pieces.hex_digest(), c.digest) << c.length;
  }
}

TEST(Sha256, FileAndMissingFile) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "kelvarn-sha256-abc.txt";
  std::ofstream(path, std::ios::binary) << "abc";
  EXPECT_EQ(sha256_file_hex(path), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::filesystem::remove(path);
  EXPECT_THROW(sha256_file_hex(path), Failure);
}

// An input file's digest is of the bytes read, before any decoding: a
// GB18030 file, a byte-order mark and CR LF line ends all count, so that the
// digest matches sha256sum of the file.  A file never read has none.
TEST(Sha256, InputFileDigestIsOfTheBytesRead) {
  const std::string kinds[] = {
      "\xC7\xC5 1530 1560\r\n",          // GB18030 桥, CR LF
      "\xEF\xBB\xBF\xE6\xA1\xA5 1530\n",  // UTF-8 with a byte-order mark
  };
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "kelvarn-sha256-input.txt";
  for (const std::string& bytes : kinds) {
    std::ofstream(path, std::ios::binary) << bytes;
    const TextFile file = read_text_file(path.string());
    EXPECT_EQ(file.sha256, sha256_hex(bytes));
    ASSERT_FALSE(file.lines.empty());
    EXPECT_NE(file.sha256, sha256_hex(file.lines[0]));  // not the decoded text's
  }
  std::filesystem::remove(path);
  EXPECT_EQ(TextFile{}.sha256, "");
}

}  // namespace
}  // namespace kelvarn

/*
 * Compares sha256_hex with known digests, then feeds one message to a Sha256 object in pieces.
 */
#include "velmora/core/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// The FIPS 180-4 example messages.
TEST(Sha256, GivesTheStandardDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Sha256, TakesBytesInPiecesAsOneMessage) {
  Sha256 digest;
  const std::string block(1000, 'a');
  // Makes one million bytes in all. Each piece is 15 blocks of 64 bytes plus 40 left over, so
  // partial blocks must carry across calls.
  for (int i = 0; i < 1000; ++i) digest.update(block);
  EXPECT_EQ(digest.hex_digest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // Taking the digest ends the message; later input must throw.
  EXPECT_THROW(digest.update("a"), std::logic_error);
}

}  // namespace
}  // namespace velmora

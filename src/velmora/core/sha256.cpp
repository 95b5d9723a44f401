/*
 * Hashes bytes through OpenSSL's EVP interface: construction starts the digest, update feeds it
 * pieces in order, and hex_digest closes it once and spells it in hexadecimal.
 */
#include "velmora/core/sha256.hpp"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace velmora {

struct Sha256::Context {
  struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> handle{EVP_MD_CTX_new()};
  bool finished = false;
};

namespace {

[[noreturn]] void fail(const char* step) {
  throw std::runtime_error(std::string("SHA-256 digest failed: ") + step + ".");
}

}  // namespace

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  // EVP_MD_CTX_new returns null on failure, so the handle is tested before use; when this throws,
  // context_ is already built and frees it.
  if (!context_->handle || EVP_DigestInit_ex(context_->handle.get(), EVP_sha256(), nullptr) != 1) fail("init");
}

// Defaulted here because unique_ptr needs the complete Context to delete it. A moved-from object
// holds no context: only assign to it or destroy it.
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::string_view bytes) {
  if (context_->finished) throw std::logic_error("A finished SHA-256 digest takes no further bytes.");
  if (EVP_DigestUpdate(context_->handle.get(), bytes.data(), bytes.size()) != 1) fail("update");
}

std::string Sha256::hex_digest() {
  if (context_->finished) throw std::logic_error("A SHA-256 digest is finished only once.");
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->handle.get(), digest.data(), &length) != 1) fail("final");
  // From here on both methods throw std::logic_error before reaching the finalised OpenSSL
  // context.
  context_->finished = true;
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  text.reserve(std::size_t{2} * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first: byte 0xA7 gives 'a' (10), then '7'.
    text += HEX[digest[i] >> 4];
    text += HEX[digest[i] & 0xF];
  }
  return text;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 digest;
  digest.update(bytes);
  return digest.hex_digest();
}

}  // namespace velmora

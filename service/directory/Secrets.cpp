/*
 * Reads a secret from one source and hands it out only after every check has passed, and compares
 * secrets through digests of fixed length.
 */
#include "service/directory/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Service::Directory {

bool LoadSecret(const std::string& file, const char* envName, std::size_t minBytes, std::string& out,
                std::string& error) {
  std::string value;
  // A named file is final: if it fails, the environment isn't tried.
  if (!file.empty()) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
      error = "cannot read the secret file " + file;
      return false;
    }
    // Any group or other permission bit refuses the file, not just read: 0640 and 0601 fail, 0600
    // and 0400 pass.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
      error = "the secret file " + file + " is readable by others (chmod 600 it)";
      return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read the secret file " + file;
      return false;
    }
    value.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (const char* env = envName ? std::getenv(envName) : nullptr) {
    value = env;
  } else {
    error = std::string("no secret: give a file or set ") + (envName ? envName : "the environment variable");
    return false;
  }
  // "key\r\n" becomes "key", while "key\n\n" keeps one newline. Trimming comes before the length
  // check, so a line ending doesn't count towards minBytes.
  if (!value.empty() && value.back() == '\n') value.pop_back();
  if (!value.empty() && value.back() == '\r') value.pop_back();
  if (value.size() < minBytes) {
    error = "the secret is shorter than " + std::to_string(minBytes) + " bytes";
    return false;
  }
  out = std::move(value);
  return true;
}

bool SecretsEqual(std::string_view a, std::string_view b) {
  unsigned char ha[SHA256_DIGEST_LENGTH], hb[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(a.data()), a.size(), ha);
  SHA256(reinterpret_cast<const unsigned char*>(b.data()), b.size(), hb);
  // CRYPTO_memcmp needs equal lengths, which the 32-byte digests provide.
  return CRYPTO_memcmp(ha, hb, sizeof ha) == 0;
}

}  // namespace Service::Directory

// Reads a fuzz input front to back; past its end every byte reads as 0. Seeds in this format
// can be written by hand, unlike FuzzedDataProvider's, which takes numbers from the back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace scr::fuzz {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Two bytes, little-endian.
  int16_t word() {
    const unsigned low = byte();
    return static_cast<int16_t>(low | unsigned{byte()} << 8);
  }
  std::string text(std::size_t length) {
    std::string s;
    while (s.size() < length && !empty()) s.push_back(static_cast<char>(byte()));
    return s;
  }
  std::string rest() { return text(size_); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace scr::fuzz

#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace glorpak {

class Pc;

// The keyboard interrupt vector: the routine that receives every raw scan
// code. A null routine stands for the BIOS's own handler.
struct KeyVector {
    void (*routine)(void* context, std::uint8_t scanCode) = nullptr;
    void* context = nullptr;
    bool operator==(const KeyVector&) const = default;
};

// The PC keyboard: scan codes (set 1) arrive at step boundaries and go to the
// routine the interrupt vector names. The BIOS handler keeps the shift state
// and fills the type-ahead buffer that readKey empties.
class Keyboard {
  public:
    // The BIOS buffer has 16 slots, one always left free: 15 keys wait at most.
    static constexpr int kBufferKeys = 15;
    // BIOS shift-state bits (byte 0040:0017).
    static constexpr std::uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08,
                                  kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40,
                                  kInsert = 0x80;

    explicit Keyboard(Pc& pc) : pc_(pc) {}

    // Interrupt 21h services 35h and 25h for interrupt 9.
    KeyVector getVector();
    void setVector(KeyVector vector);
    // The next waiting key as text: "" when none, one character, or code 0 and a key code.
    std::string readKey();
    // Empties the type-ahead buffer (head := tail).
    void flushKeyBuffer();
    std::uint8_t shiftState() const { return shiftState_; }
    void setShiftState(std::uint8_t state);

    // --- platform side, no step boundary ---
    // Interrupt 9: one scan code to whichever routine the vector names.
    void deliver(std::uint8_t scanCode);
    bool biosHandlerInForce() const { return vector_.routine == nullptr; }
    int bufferedKeys() const { return count_; }
    // Counts keys the BIOS handler has taken (for sleepSeconds' early end).
    std::uint64_t biosKeyPresses() const { return biosKeyPresses_; }
    // Make codes currently held, as the BIOS handler last saw them (for tests and hosts).
    std::uint64_t droppedKeys() const { return dropped_; }

  private:
    void biosHandler(std::uint8_t scanCode);
    void putKey(std::uint8_t ascii, std::uint8_t code);

    Pc& pc_;
    KeyVector vector_{};
    std::uint8_t shiftState_ = 0;
    bool extendedPrefix_ = false;
    std::array<std::uint16_t, kBufferKeys> buffer_{};
    int head_ = 0;
    int count_ = 0;
    std::uint64_t biosKeyPresses_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace glorpak

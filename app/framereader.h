#pragma once

#include <QByteArray>
#include <QString>

namespace LocalPeerPrivate {

// The receiving end of one hand-over frame: four length bytes (big-endian,
// read as a signed 32-bit number), then that many bytes of UTF-8 text. It
// takes what the peer sends in pieces of any size, never more than the frame
// holds, and refuses a length below 0 or above MaximumLength before any room
// is made for the text.
class FrameReader {
public:
    enum Status { ReadingLength, ReadingText, Complete, BadLength };

    static constexpr int LengthSize = 4;
    static constexpr qint32 MaximumLength = 1024 * 1024;

    // Takes from data what the frame still lacks and returns how many bytes
    // it took; nothing once the frame is complete or refused.
    int take(const char *data, int size);

    Status status() const { return state; }
    // The length the frame announced; 0 while it is still being read.
    qint32 length() const { return announced; }
    // Bytes that the part being read (length or text) still lacks.
    int missing() const;
    // The text received so far, up to its first zero byte.
    QString text() const;

private:
    Status state = ReadingLength;
    char lengthBytes[LengthSize] = {};
    int lengthFilled = 0;
    qint32 announced = 0;
    QByteArray buffer;
    int textFilled = 0;
};

} // namespace LocalPeerPrivate

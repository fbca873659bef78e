// Fuzz entry for the receiving side of the hand-over channel. The first byte
// of an input chooses the size of the pieces in which the rest arrives, as a
// socket may deliver a frame in any pieces; the rest is what the peer sent.
// Every way the reader could take more than the frame holds, accept a length
// out of bounds or decode past the text aborts.
#include "app/framereader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using LocalPeerPrivate::FrameReader;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The text the frame carries, worked out directly from the bytes.
QString expectedText(const char *stream, int size, qint32 length)
{
    const int available = qMin(qMax(size - FrameReader::LengthSize, 0), int(length));
    QByteArray text(stream + FrameReader::LengthSize, available);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    return QString::fromUtf8(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4 * 1024 * 1024)
        return 0;
    const int piece = data[0] % 64 + 1;
    const char *stream = reinterpret_cast<const char *>(data + 1);
    const int streamSize = int(size - 1);

    FrameReader frame;
    int offset = 0;
    while (offset < streamSize) {
        const int offered = qMin(piece, streamSize - offset);
        const int taken = frame.take(stream + offset, offered);
        check(taken >= 0 && taken <= offered);
        if (frame.status() == FrameReader::ReadingLength
            || frame.status() == FrameReader::ReadingText)
            check(taken == offered);
        if (taken == 0)
            break;
        offset += taken;
    }

    qint32 announced = 0;
    if (streamSize >= FrameReader::LengthSize) {
        const auto *bytes = reinterpret_cast<const uchar *>(stream);
        announced = qint32(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16
            | quint32(bytes[2]) << 8 | quint32(bytes[3]));
    }
    switch (frame.status()) {
    case FrameReader::ReadingLength:
        check(streamSize < FrameReader::LengthSize && offset == streamSize);
        check(frame.missing() == FrameReader::LengthSize - streamSize);
        check(frame.text().isEmpty());
        break;
    case FrameReader::BadLength:
        check(offset == FrameReader::LengthSize);
        check(announced < 0 || announced > FrameReader::MaximumLength);
        check(frame.missing() == 0 && frame.text().isEmpty());
        break;
    case FrameReader::ReadingText:
        check(offset == streamSize && frame.length() == announced);
        check(announced > 0 && announced <= FrameReader::MaximumLength);
        check(frame.missing() == FrameReader::LengthSize + announced - streamSize);
        check(frame.text() == expectedText(stream, streamSize, announced));
        break;
    case FrameReader::Complete:
        check(frame.length() == announced && announced >= 0);
        check(announced <= FrameReader::MaximumLength);
        check(offset == FrameReader::LengthSize + announced && frame.missing() == 0);
        check(frame.text() == expectedText(stream, streamSize, announced));
        check(!frame.text().contains(QChar(0)));
        break;
    }
    // Complete or refused, it takes nothing more.
    if (frame.status() == FrameReader::Complete || frame.status() == FrameReader::BadLength)
        check(frame.take("x", 1) == 0);
    return 0;
}

/*
 * Rebuilds one length-prefixed text frame from pieces. Each take() carries on where the last one
 * stopped, moving from the length to the text and then to Complete, or to BadLength. missing()
 * tells a caller how much to read next, and text() also answers for a half-filled frame.
 */
#include "framereader.h"

#include <QtEndian>

#include <cstring>

namespace LocalPeerPrivate {

int FrameReader::take(const char *data, int size)
{
    if (!data || size <= 0)
        return 0;
    int taken = 0;
    if (state == ReadingLength) {
        const int count = qMin(size, LengthSize - lengthFilled);
        std::memcpy(lengthBytes + lengthFilled, data, count);
        lengthFilled += count;
        taken += count;
        if (lengthFilled < LengthSize)
            return taken;
        const qint32 length = qFromBigEndian<qint32>(lengthBytes);
        if (length < 0 || length > MaximumLength) {
            state = BadLength;
            announced = length;
            return taken;
        }
        announced = length;
        buffer.resize(length);
        state = length == 0 ? Complete : ReadingText;
    }
    // Not an else: a first piece of 10 bytes that announces 6 gives 4 to the length and the other
    // 6 to the text in the same call.
    if (state == ReadingText && taken < size) {
        const int count = qMin(size - taken, announced - textFilled);
        std::memcpy(buffer.data() + textFilled, data + taken, count);
        textFilled += count;
        taken += count;
        if (textFilled == announced)
            state = Complete;
    }
    return taken;
}

int FrameReader::missing() const
{
    switch (state) {
    case ReadingLength:
        return LengthSize - lengthFilled;
    case ReadingText:
        return announced - textFilled;
    case Complete:
    case BadLength:
        break;
    }
    return 0;
}

QString FrameReader::text() const
{
    const char *data = buffer.constData();
    // Only the bytes received are searched: resize() leaves the rest of buffer uninitialised.
    const void *zero = std::memchr(data, 0, textFilled);
    const int size = zero ? int(static_cast<const char *>(zero) - data) : textFilled;
    return QString::fromUtf8(data, size);
}

} // namespace LocalPeerPrivate

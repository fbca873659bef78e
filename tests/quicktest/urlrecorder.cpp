/*
 * Keeps addresses in order, duplicates included; clearing an empty list still signals.
 */
#include "urlrecorder.h"

void UrlRecorder::record(const QUrl &url)
{
    recorded.append(url.toString());
    emit urlsChanged();
}

void UrlRecorder::clear()
{
    recorded.clear();
    emit urlsChanged();
}

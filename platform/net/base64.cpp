#include "platform/net/base64.h"

namespace platform {

QByteArray Base64Encode(const QByteArray& text)
{
    // Qt's default encoding is RFC 4648's standard alphabet with padding.
    return text.toBase64(QByteArray::Base64Encoding);
}

} // namespace platform

/*
 * Presents one length-prefixed block of a larger file as a read-only device of its own. Each byte
 * is hashed as it is pulled from the file, and finish() compares the result with the digest stored
 * after the block. Until then the data is unverified, and nothing else may read from the file.
 */
#include "platform/report/saved_block.h"

#include <QtEndian>

#include <algorithm>

namespace report
{

DamagedReport::DamagedReport() : Error(QStringLiteral("As páginas do mapa estão danificadas."))
{
}

namespace
{

// A length as QDataStream writes it: four bytes, big-endian.
quint32 readLength(QIODevice &file)
{
    uchar bytes[4];
    if (file.read(reinterpret_cast<char *>(bytes), 4) != 4)
        throw DamagedReport();
    return qFromBigEndian<quint32>(bytes);
}

} // namespace

SavedBlock::SavedBlock(QIODevice &file) : m_file(file)
{
    m_left = readLength(file);
    // A null block (all bits set) does not fit either.
    if (m_left > file.bytesAvailable())
        throw DamagedReport();
    open(QIODevice::ReadOnly);
}

SavedBlock::~SavedBlock() = default;

qint64 SavedBlock::readData(char *data, qint64 maxSize)
{
    if (m_left == 0)
        return -1;
    const qint64 read = m_file.read(data, std::min(maxSize, m_left));
    if (read <= 0)
        return -1;
    m_hash.addData(QByteArrayView(data, read));
    m_left -= read;
    return read;
}

void SavedBlock::finish()
{
    // Unread bytes must pass through the hash too, or the digest could not match; this also brings
    // the file to the stored digest.
    char skipped[16384];
    while (m_left > 0)
        if (read(skipped, std::min<qint64>(m_left, sizeof skipped)) <= 0)
            throw DamagedReport();
    const QByteArray digest = m_hash.result();
    // The length is compared first, so a wrong one is never used to read.
    if (readLength(m_file) != quint32(digest.size()) || m_file.read(digest.size()) != digest)
        throw DamagedReport();
}

} // namespace report

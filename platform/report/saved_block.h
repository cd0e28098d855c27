#pragma once

#include "platform/report/error.h"

#include <QCryptographicHash>
#include <QIODevice>

namespace report
{

// What a saved prepared report holds does not make sense: it was damaged
// or altered.
class DamagedReport : public Error
{
public:
    DamagedReport();
};

// A block of a saved prepared report (its length, its bytes, then their
// MD5), read from the file as it is used instead of whole, so that a
// block of any size costs no more memory than what is made of it. Only
// the block's bytes are offered, hashed as they are read, and
// bytesAvailable() says how many of them are left, which the counts read
// from the block are held against.
class SavedBlock : public QIODevice
{
public:
    // The block at `file`'s position. Throws DamagedReport when its
    // length does not fit in what the file holds.
    explicit SavedBlock(QIODevice &file);
    ~SavedBlock() override;

    // Reads what is left of the block, then its checksum; throws
    // DamagedReport when they do not agree. The file is then at what
    // follows the block.
    void finish();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_left + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_file;
    qint64 m_left = 0;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
};

} // namespace report

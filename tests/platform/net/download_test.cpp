/*
 * Runs net::Download against a local HTTP server and checks the status, the byte counts and the
 * files left in the target's folder. A test registers a reply under a path, builds a Download from
 * the address and the target, and calls run(), which returns the result once the transfer has
 * ended. The rule behind the tests is that the target's name changes hands only on success: a
 * failed, refused or cancelled download leaves no partial file, and an earlier file stays as it
 * was.
 */
#include "platform/net/download.h"
#include "support/local_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using net::Download;
using net::DownloadStatus;
using Behaviour = LocalHttpServer::Behaviour;

namespace
{

// A file that cannot be opened gives an empty array, just like an empty file, so the tests compare
// the result with content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives 228890 bytes: 188890 digits for the numbers 0 to 39999 and 40000 semicolons. The numbers
// run on, so a lost, repeated or swapped piece changes the content and not only the length.
QByteArray bigBody()
{
    QByteArray body;
    for (int i = 0; i < 40000; ++i)
        body += QByteArray::number(i) + ';';
    return body;
}

class DownloadTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    LocalHttpServer server;
    QString target() const { return dir.filePath(QStringLiteral("iPelkoSNC.ini")); }
    // Hidden is included so that a temporary file whose name starts with a dot would be seen as
    // well.
    QStringList filesLeft() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST_F(DownloadTest, WritesTheWholeFileAndReportsProgress)
{
    const QByteArray body = bigBody();
    server.serve(QStringLiteral("/download/iPelkoSNC.ini"), body);
    Download d(server.url(QStringLiteral("/download/iPelkoSNC.ini")), target());
    qint64 last = 0;
    // The count may never fall, and the total must be known from the first signal on. Since last
    // starts at 0, its comparison with the body's size after run() also proves that the signal
    // came and that the final one covered everything.
    QObject::connect(&d, &Download::progress, [&](qint64 received, qint64 total) {
        EXPECT_GE(received, last);
        EXPECT_EQ(total, body.size());
        last = received;
    });

    const net::DownloadResult r = d.run();

    EXPECT_EQ(r.status, DownloadStatus::Ok) << r.errorText.toStdString();
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(r.received, body.size());
    EXPECT_EQ(last, body.size());
    EXPECT_EQ(readAll(target()), body);
    EXPECT_EQ(filesLeft(), QStringList{QStringLiteral("iPelkoSNC.ini")});
}

TEST_F(DownloadTest, ALinkAtTheTargetsNameIsReplacedByTheFileNeverWrittenThrough)
{
    QTemporaryDir own;
    const QString victim = own.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    ASSERT_TRUE(QFile::link(victim, target()));
    server.serve(QStringLiteral("/download/iPelkoSNC.ini"), "[Versao]\nBuild=20150301\n");
    Download d(server.url(QStringLiteral("/download/iPelkoSNC.ini")), target());
    const net::DownloadResult r = d.run();
    EXPECT_EQ(r.status, DownloadStatus::Ok) << r.errorText.toStdString();
    // Reading the target alone would prove little, because that follows a link and would show the
    // new content even if it had been written through. The victim's content and the link check
    // tell the two apart.
    EXPECT_EQ(readAll(victim), QByteArray("the user's own file"));
    EXPECT_FALSE(QFileInfo(target()).isSymLink());
    EXPECT_EQ(readAll(target()), QByteArray("[Versao]\nBuild=20150301\n"));
}

// Every failure leaves the earlier file as it was and no partial file.
TEST_F(DownloadTest, AFailureLeavesTheOldFileAndNoPartialOne)
{
    struct Case {
        const char *name;
        LocalHttpServer::Reply reply;
        DownloadStatus expected;
        // Whether received must be above zero. The texts sent with 404 and 500 do not count as
        // received; the parts of a 200 reply that breaks off do.
        bool bodyArrived;
    };
    const std::vector<Case> cases = {
        {"not found", {404, "nao existe", Behaviour::Normal}, DownloadStatus::NotFound, false},
        {"server error", {500, "erro", Behaviour::Normal}, DownloadStatus::HttpError, false},
        {"empty", {200, "", Behaviour::Normal}, DownloadStatus::Empty, false},
        {"closed half way", {200, bigBody(), Behaviour::Truncate}, DownloadStatus::Truncated, true},
        {"never answers", {200, "x", Behaviour::NeverAnswer}, DownloadStatus::TimedOut, false},
        {"stalls half way", {200, bigBody(), Behaviour::Stall}, DownloadStatus::TimedOut, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // remove() also returns false when there is nothing to remove, as in the first round, so a
        // missing file is accepted too.
        ASSERT_TRUE(QFile::remove(target()) || !QFile::exists(target()));
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antigo");
        old.close();
        server.serve(QStringLiteral("/f"), c.reply);

        // The last two cases run into this 300 ms limit, one before any reply and one in the
        // middle of the body, and both must end as TimedOut.
        Download d(server.url(QStringLiteral("/f")), target(), Download::Options{300ms});
        const net::DownloadResult r = d.run();

        EXPECT_EQ(r.status, c.expected) << net::toString(r.status).toStdString();
        EXPECT_EQ(r.received > 0, c.bodyArrived);
        EXPECT_EQ(readAll(target()), QByteArray("antigo"));
        EXPECT_EQ(filesLeft(), QStringList{QStringLiteral("iPelkoSNC.ini")});
    }
}

TEST_F(DownloadTest, AFileAboveTheMaximumIsRefusedWithoutAFile)
{
    const QByteArray body = bigBody();
    server.serve(QStringLiteral("/f"), body);
    // The maximum is inclusive and a negative one means no limit. With the body of 228890 bytes, 0
    // and 228889 are refused, while 228890 and -1 let the file through.
    for (const qint64 maximo : {qint64(0), body.size() - 1, body.size(), qint64(-1)}) {
        SCOPED_TRACE(maximo);
        QFile::remove(target());
        Download::Options options;
        options.maxBytes = maximo;
        Download d(server.url(QStringLiteral("/f")), target(), options);
        const net::DownloadResult r = d.run();
        const bool cabe = maximo < 0 || maximo >= body.size();
        EXPECT_EQ(r.status, cabe ? DownloadStatus::Ok : DownloadStatus::TooLarge)
            << net::toString(r.status).toStdString();
        // A refused download may not count more bytes than the maximum, so with 0 nothing may be
        // received, although the announced size is still reported in full.
        EXPECT_LE(r.received, cabe ? body.size() : maximo);
        // The size the server announced, to tell the user.
        EXPECT_EQ(r.announced, body.size());
        EXPECT_EQ(filesLeft(), cabe ? QStringList{QStringLiteral("iPelkoSNC.ini")} : QStringList());
    }
}

TEST_F(DownloadTest, NoServerIsAConnectionFailure)
{
    // Port 0 lets the system pick a free port. Closing the server again leaves an address at which
    // nothing listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();

    Download d(QUrl(QStringLiteral("http://127.0.0.1:%1/download/x").arg(port)), target(), Download::Options{2s});
    const net::DownloadResult r = d.run();

    EXPECT_EQ(r.status, DownloadStatus::ConnectionFailed);
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(DownloadTest, CancelEndsTheDownloadWithoutAFile)
{
    server.serve(QStringLiteral("/f"), bigBody());
    Download d(server.url(QStringLiteral("/f")), target());
    // The cancel comes from inside run(), while the body is still being received, so run() has to
    // end early and discard what it has.
    QObject::connect(&d, &Download::progress, &d, &Download::cancel);

    EXPECT_EQ(d.run().status, DownloadStatus::Cancelled);
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(DownloadTest, AnAddressThatIsNotHttpOrATargetThatCannotBeWrittenIsRefused)
{
    server.serve(QStringLiteral("/f"), QByteArray("x"));
    EXPECT_EQ(Download(QUrl(QStringLiteral("file:///etc/hostname")), target()).run().status,
              DownloadStatus::ConnectionFailed);
    EXPECT_EQ(Download(server.url(QStringLiteral("/f")), dir.filePath(QStringLiteral("nao/existe/f"))).run().status,
              DownloadStatus::TargetNotWritable);
    // Both refusals must come before any request is sent, so a target that cannot be written is
    // noticed before the server is contacted.
    EXPECT_TRUE(server.requests().isEmpty());
}

#include "frameworks/ZORCrypto/ZORCrypto.h"

#include "platform/foundation/TestSupport.h"
#include "support/Command.h"
#include "support/TemporaryFolder.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::runCommand;

fnd::Data bytes(const std::string& s)
{
    return fnd::Data::fromString(s);
}

std::string text(const std::optional<fnd::Data>& data)
{
    return data ? std::string(data->view()) : std::string("<none>");
}

std::string hex(const fnd::Data& data)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : data.vector()) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(Base64, EncodesAndDecodesTheRFC4648Vectors)
{
    const std::pair<const char*, const char*> vectors[]
        = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" },
              { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" }, { "abc", "YWJj" } };
    for (auto [clear, encoded] : vectors) {
        EXPECT_EQ(text(ZORCrypto::encodeBase64Data(bytes(clear))), encoded) << clear;
        EXPECT_EQ(text(ZORCrypto::decodeBase64Data(bytes(encoded))), clear) << encoded;
    }
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(ZORCrypto::decodeBase64Data(ZORCrypto::encodeBase64Data(bytes(all))), bytes(all));
}

TEST(Base64, RefusesTextThatIsNotWholePaddedBase64)
{
    for (const char* junk : { "Zg", "Zg=", "Zm9v!A==", "Zg==Zg==", "=Zg=", "Zh==", "Zm9=", "Z===", "Zm 9v", "Zm9v\n" })
        EXPECT_FALSE(ZORCrypto::decodeBase64Data(bytes(junk))) << junk;
}

struct SymmetricCase {
    const char* cipher;
    std::size_t keyLength;
    std::size_t ivLength;
    const char* opensslOptions;
};

// The clear texts: lengths around the block sizes (8 and 16) and one of many blocks, with multi-byte characters.
std::vector<std::string> clearTextsAroundBlockSizes()
{
    std::string source = "Barcodes \xc3\xa4 \xe2\x82\xac, seventeen+ bytes of clear text";
    while (source.size() < 1000)
        source += source;
    std::vector<std::string> texts;
    for (std::size_t length : { 1, 7, 8, 9, 15, 16, 17, 1000 })
        texts.push_back(source.substr(0, length));
    return texts;
}

TEST(Crypto, SymmetricCipherTextsMatchTheOpenSSLCommandLine)
{
    testsupport::TemporaryFolder folder;
    const SymmetricCase cases[] = {
        { "aes-128-cbc", 16, 16, "-aes-128-cbc" },
        { "aes-256-cbc", 32, 16, "-aes-256-cbc" },
        { "bf-cbc", 16, 8, "-bf-cbc -provider legacy -provider default" },
        { "aes-128-ecb", 16, 0, "-aes-128-ecb" },
        // Key wrapping with padding writes an integrity block and pads to whole half-blocks: once past the end of
        // the output, with a cipher text that never decrypted.
        { "aes-128-wrap-pad", 16, 4, "-id-aes128-wrap-pad" },
        { "aes-192-wrap-pad", 24, 4, "-id-aes192-wrap-pad" },
        { "aes-256-wrap-pad", 32, 4, "-id-aes256-wrap-pad" },
    };
    for (const auto& clear : clearTextsAroundBlockSizes()) {
        auto clearFile = folder.write("clear", clear);
        for (const auto& c : cases) {
            const auto where = std::string(c.cipher) + ", " + std::to_string(clear.size()) + " bytes";
            auto key = ZORCrypto::getKeyDataWithLength(static_cast<std::int32_t>(c.keyLength));
            ASSERT_TRUE(key);
            auto crypto = ZORCrypto::initWithSymmetricKey(*key);
            crypto.setClearTextWithData(bytes(clear));
            auto encrypted = crypto.encrypt(fnd::String(c.cipher));
            ASSERT_TRUE(encrypted) << where;

            // Our cipher text is the initialisation vector followed by what the command line writes for it.
            ASSERT_GT(encrypted->length(), c.ivLength) << where;
            fnd::Data iv(encrypted->bytes(), c.ivLength);
            fnd::Data body(encrypted->bytes() + c.ivLength, encrypted->length() - c.ivLength);
            auto command = "openssl enc " + std::string(c.opensslOptions) + " -K " + hex(*key)
                + (c.ivLength ? " -iv " + hex(iv) : std::string()) + " -in " + clearFile
                + " | od -An -tx1 -v | tr -d ' \\n'";
            auto result = runCommand(command);
            ASSERT_EQ(result.status, 0) << command;
            EXPECT_EQ(result.output, hex(body)) << where;

            auto decrypting = ZORCrypto::initWithSymmetricKey(*key);
            decrypting.setCipherText(*encrypted);
            EXPECT_EQ(text(decrypting.decrypt(fnd::String(c.cipher))), clear) << where;
        }
    }
}

// Triple-DES key wrapping adds an initialisation vector of its own and an integrity block (16 bytes in all), once
// written past the end of the output. Its vector is random, so the command line decrypts what it wrapped.
TEST(Crypto, TripleDESKeyWrappingDecryptsOnTheOpenSSLCommandLine)
{
    testsupport::TemporaryFolder folder;
    for (const auto& clear : clearTextsAroundBlockSizes()) {
        auto key = *ZORCrypto::getKeyDataWithLength(24);
        auto crypto = ZORCrypto::initWithSymmetricKey(key);
        crypto.setClearTextWithData(bytes(clear));
        auto encrypted = crypto.encrypt(fnd::String("des3-wrap"));
        if (clear.size() % 8 != 0) {
            EXPECT_FALSE(encrypted) << clear.size() << " bytes: only whole blocks are wrapped";
            continue;
        }
        ASSERT_TRUE(encrypted) << clear.size();
        EXPECT_EQ(encrypted->length(), clear.size() + 16);
        auto wrappedFile = folder.write("wrapped", std::string(encrypted->view()));
        auto result = runCommand("openssl enc -d -des3-wrap -K " + hex(key) + " -in " + wrappedFile);
        ASSERT_EQ(result.status, 0) << clear.size();
        EXPECT_EQ(result.output, clear);
    }
}

TEST(Crypto, DefaultCiphersPairUpAndEveryEncryptionHasItsOwnVector)
{
    auto key = *ZORCrypto::getKeyDataWithLength(16);
    auto crypto = ZORCrypto::initWithSymmetricKey(key);
    crypto.setClearTextWithString("same text");
    auto first = crypto.encrypt();
    auto second = crypto.encrypt();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);

    // encrypt() and decrypt() use one cipher; so do the named forms without a name.
    auto back = ZORCrypto::initWithSymmetricKey(key);
    back.setCipherText(*first);
    ASSERT_TRUE(back.decrypt());
    EXPECT_EQ(back.clearTextAsString(), fnd::String("same text"));
    EXPECT_EQ(back.clearTextAsData()->length(), 10u);

    crypto.encrypt(std::nullopt);
    back.setCipherText(crypto.cipherTextAsData());
    back.setClearTextWithData(std::nullopt);
    EXPECT_EQ(back.decrypt(std::nullopt), crypto.clearTextAsData());
}

TEST(Crypto, WrongKeySizesUnknownCiphersAndMissingInputAreErrors)
{
    for (std::int32_t length : { 0, 8, 15, 17, 32 }) {
        auto crypto = ZORCrypto::initWithSymmetricKey(*ZORCrypto::getKeyDataWithLength(length));
        crypto.setClearTextWithString("text");
        EXPECT_FALSE(crypto.encrypt(fnd::String("aes-128-cbc"))) << length;
    }
    auto shortBlowfish = ZORCrypto::initWithSymmetricKey(*ZORCrypto::getKeyDataWithLength(8));
    shortBlowfish.setClearTextWithString("variable key length");
    EXPECT_TRUE(shortBlowfish.encrypt(std::nullopt));

    auto crypto = ZORCrypto::initWithSymmetricKey(*ZORCrypto::getKeyDataWithLength(16));
    EXPECT_FALSE(crypto.encrypt()) << "no clear text";
    crypto.setClearTextWithData(fnd::Data());
    EXPECT_FALSE(crypto.encrypt()) << "empty clear text";
    crypto.setClearTextWithString("text");
    EXPECT_FALSE(crypto.encrypt(fnd::String("no-such-cipher")));
    crypto.setCipherText(bytes("short"));
    EXPECT_FALSE(crypto.decrypt(fnd::String("aes-128-cbc"))) << "shorter than the vector";

    ZORCrypto keyless;
    keyless.setClearTextWithString("text");
    EXPECT_FALSE(keyless.encrypt());
    EXPECT_FALSE(ZORCrypto::getKeyDataWithLength(-1));
}

// An authenticated cipher's output is worthless without its tag, which this format has no place for: encrypting
// with one once reported success and left cipher text that could never be decrypted. They are refused both ways,
// as an unknown cipher is, and the texts held stay as they were.
TEST(Crypto, AuthenticatedCiphersAreRefusedLikeUnknownOnes)
{
    const auto key = *ZORCrypto::getKeyDataWithLength(16);
    for (const char* cipher :
        { "aes-128-gcm", "aes-128-ocb", "aes-128-ccm", "aria-128-gcm", "aes-128-cbc-hmac-sha1" }) {
        testsupport::CapturedLog log;
        auto crypto = ZORCrypto::initWithSymmetricKey(key);
        crypto.setClearTextWithString("kept only as cipher text");
        crypto.setCipherText(bytes("earlier cipher text"));
        EXPECT_FALSE(crypto.encrypt(fnd::String(cipher))) << cipher;
        EXPECT_EQ(text(crypto.cipherTextAsData()), "earlier cipher text") << cipher;
        EXPECT_FALSE(crypto.decrypt(fnd::String(cipher))) << cipher;
        EXPECT_EQ(crypto.clearTextAsString(), fnd::String("kept only as cipher text")) << cipher;
        EXPECT_TRUE(log.contains(fnd::LogLevel::Error, "cannot get cipher with name " + std::string(cipher))) << cipher;
    }
    // Two keys' worth, as ChaCha20-Poly1305 and the SIV modes take.
    auto longKey = ZORCrypto::initWithSymmetricKey(*ZORCrypto::getKeyDataWithLength(32));
    longKey.setClearTextWithString("text");
    for (const char* cipher : { "chacha20-poly1305", "aes-128-siv" })
        EXPECT_FALSE(longKey.encrypt(fnd::String(cipher))) << cipher;

    // Unauthenticated stream and block modes still round-trip.
    for (const char* cipher : { "aes-128-ctr", "aes-128-ofb", "aes-128-cfb" }) {
        auto crypto = ZORCrypto::initWithSymmetricKey(key);
        crypto.setClearTextWithString("stream modes keep working");
        auto encrypted = crypto.encrypt(fnd::String(cipher));
        ASSERT_TRUE(encrypted) << cipher;
        auto back = ZORCrypto::initWithSymmetricKey(key);
        back.setCipherText(*encrypted);
        ASSERT_TRUE(back.decrypt(fnd::String(cipher))) << cipher;
        EXPECT_EQ(back.clearTextAsString(), fnd::String("stream modes keep working")) << cipher;
    }
}

TEST(Crypto, RSATransformsMatchTheOpenSSLCommandLineAndRestoreTheText)
{
    testsupport::TemporaryFolder folder;
    auto keyFile = folder.file("key.pem");
    auto publicFile = folder.file("public.pem");
    ASSERT_EQ(runCommand("openssl genrsa -out " + keyFile + " 2048 2>/dev/null && openssl rsa -in " + keyFile
                  + " -pubout -out " + publicFile + " 2>/dev/null")
                  .status,
        0);
    auto privateKey = bytes(folder.read("key.pem"));
    auto publicKey = bytes(folder.read("public.pem"));

    auto signer = ZORCrypto::initWithPrivateKey(privateKey);
    signer.setClearTextWithData(bytes("licence: 42"));
    auto transformed = signer.encrypt();
    ASSERT_TRUE(transformed);
    EXPECT_EQ(transformed->length(), 256u);
    auto clearFile = folder.write("clear", "licence: 42");
    auto command = "openssl pkeyutl -sign -inkey " + keyFile + " -in " + clearFile + " | od -An -tx1 -v | tr -d ' \\n'";
    EXPECT_EQ(runCommand(command).output, hex(*transformed));

    auto verifier = ZORCrypto::initWithPublicKey(publicKey);
    verifier.setCipherText(*transformed);
    EXPECT_EQ(text(verifier.decrypt()), "licence: 42");

    auto both = ZORCrypto::initWithRSAKeys(publicKey, privateKey);
    both.setClearTextWithData(bytes(std::string(246, 'x')));
    EXPECT_FALSE(both.encrypt()) << "longer than the key size less the padding";
    both.setCipherText(bytes(std::string(256, 'x')));
    EXPECT_FALSE(both.decrypt()) << "not made with the private key";

    auto broken = ZORCrypto::initWithPrivateKey(bytes("-----BEGIN RSA PRIVATE KEY-----\nnope\n"));
    EXPECT_EQ(text(broken.privateKey()), "-----BEGIN RSA PRIVATE KEY-----\nnope\n");
    broken.setClearTextWithString("x");
    EXPECT_FALSE(broken.encrypt());
}

// A key kept under a pass phrase was read with the library's default prompt, which asks on the controlling terminal
// and waits there: a program started from a terminal stopped until someone typed. It is refused like any key that
// does not read, without a word to the terminal. Run in a child with a terminal of its own, which this test watches.
TEST(Crypto, AKeyUnderAPassPhraseIsRefusedWithoutAskingTheTerminal)
{
    testsupport::TemporaryFolder folder;
    auto keyFile = folder.file("locked.pem");
    ASSERT_EQ(
        runCommand("openssl genrsa 1024 2>/dev/null | openssl pkcs8 -topk8 -v2 aes-128-cbc -passout pass:secret -out "
            + keyFile)
            .status,
        0);
    const auto locked = bytes(folder.read("locked.pem"));
    ASSERT_NE(text(locked).find("ENCRYPTED"), std::string::npos);

    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto crypto = ZORCrypto::initWithPrivateKey(locked);
        crypto.setClearTextWithString("licence: 42");
        _exit(crypto.encrypt() ? 1 : 0);
    }
    // What the child writes to its terminal, until it has closed it (by ending) or asked for a pass phrase.
    std::string written;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(testsupport::WaitSeconds);
    while (written.find("pass phrase") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd readable { terminal, POLLIN, 0 };
        if (poll(&readable, 1, 100) <= 0)
            continue;
        char buffer[256];
        const auto n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        written.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    EXPECT_EQ(written.find("pass phrase"), std::string::npos) << written;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the locked key was not refused: " << written;
}

TEST(Crypto, DigestsAndSHA1MatchKnownValues)
{
    ZORCrypto crypto;
    EXPECT_FALSE(crypto.digest());
    crypto.setClearTextWithData(bytes("abc"));
    EXPECT_EQ(hex(*crypto.digest()), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(
        hex(*crypto.digest(fnd::String("SHA256"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(crypto.digest(fnd::String("no-such-digest")));
    EXPECT_EQ(hex(ZORCrypto::getSHA1ForData(bytes("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Crypto, StringsKeepEveryUTF8ByteAndStopAtTheFirstZero)
{
    ZORCrypto crypto;
    crypto.setClearTextWithString("Gr\u00fc\u00dfe \u20ac");
    EXPECT_EQ(text(crypto.clearTextAsData()),
        std::string("Gr\xc3\xbc\xc3\x9f"
                    "e \xe2\x82\xac")
            + '\0');
    EXPECT_EQ(crypto.clearTextAsString(), fnd::String("Gr\u00fc\u00dfe \u20ac"));

    crypto.setCipherText(bytes("no zero at the end"));
    EXPECT_EQ(crypto.cipherTextAsString(), fnd::String("no zero at the end"));
    crypto.setCipherText(fnd::Data::fromString(std::string("a\0b", 3)));
    EXPECT_EQ(crypto.cipherTextAsString(), fnd::String("a"));
    crypto.setCipherText(bytes("\xff\xfe"));
    EXPECT_FALSE(crypto.cipherTextAsString());

    EXPECT_NE(crypto.description().utf8().find("clearText: [0000]"), std::string::npos) << crypto.description();
}

}

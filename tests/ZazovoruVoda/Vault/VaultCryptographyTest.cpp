#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include "Support/ChildProcess.h"
#include "Support/TestPaths.h"
#include "Support/VaultFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace VaultCryptographyTestCases {
namespace {

Bytes hex(std::string_view text)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

template <class F> std::optional<VaultFailure::Kind> failureOf(F &&f)
{
    try {
        f();
    } catch (const VaultFailure &failure) {
        return failure.kind();
    }
    return std::nullopt;
}

TEST(VaultPrimitivesTest, Pbkdf2MatchesTheScryptPaperVectors)
{
    // The two PBKDF2-HMAC-SHA256 vectors of RFC 7914, section 11.
    EXPECT_EQ(VaultPrimitives::pbkdf2HmacSha256("passwd", bytesOf("salt"), 1, 64),
              hex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                  "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(VaultPrimitives::pbkdf2HmacSha256("Password", bytesOf("NaCl"), 80000, 64),
              hex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                  "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
}

struct GcmCase
{
    const char *name;
    const char *key;
    const char *nonce;
    const char *associatedData;
    const char *plaintext;
    const char *ciphertextAndTag;
};

// The AES-256 cases of the GCM submission to NIST (test cases 13 to 16).
const char *const kKey15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
const char *const kPlaintext15 = "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                 "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
const GcmCase kGcmCases[] = {
    {"case 13", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"case 14", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"case 15", kKey15, "cafebabefacedbaddecaf888", "", kPlaintext15,
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
     "c5f61e6393ba7a0abcc9f662898015adb094dac5d93471bdec1a502270e3cc6c"},
    {"case 16", kKey15, "cafebabefacedbaddecaf888", "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
     "57ba637b39",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
     "c5f61e6393ba7a0abcc9f66276fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(VaultPrimitivesTest, AesGcmMatchesTheNistVectorsBothWays)
{
    for (const GcmCase &c : kGcmCases) {
        SCOPED_TRACE(c.name);
        const Bytes plaintext = hex(c.plaintext);
        const std::string text(plaintext.begin(), plaintext.end());
        EXPECT_EQ(VaultPrimitives::aes256GcmSeal(hex(c.key), hex(c.nonce), hex(c.associatedData), text),
                  hex(c.ciphertextAndTag));
        std::string opened;
        EXPECT_TRUE(VaultPrimitives::aes256GcmOpen(hex(c.key), hex(c.nonce), hex(c.associatedData),
                                                   hex(c.ciphertextAndTag), opened));
        EXPECT_EQ(opened, text);

        Bytes damaged = hex(c.ciphertextAndTag);
        damaged.back() ^= 0x01;
        EXPECT_FALSE(VaultPrimitives::aes256GcmOpen(hex(c.key), hex(c.nonce), hex(c.associatedData), damaged, opened));
        EXPECT_TRUE(opened.empty());
    }
}

TEST(VaultCryptographyTest, TheAssociatedDataNamesTheFormatAndTheDerivation)
{
    EXPECT_EQ(VaultCryptography::currentAssociatedData(), bytesOf("quorvel-encrypted-vault:1:pbkdf2-sha256-310000"));
    EXPECT_EQ(VaultCryptography::currentAssociatedData().size(), 46u);
    EXPECT_EQ(VaultCryptography::associatedData("pelwick-encrypted-vault"),
              bytesOf("pelwick-encrypted-vault:1:pbkdf2-sha256-310000"));
}

TEST(VaultCryptographyTest, PasswordLimitsAreCheckedBeforeAnyDerivation)
{
    const Bytes salt(16, 7);
    const VaultContents contents = VaultContents::make({}, VaultCategory::defaults());
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("12345", contents); }), VaultFailure::Kind::weakPassword);
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("密码密码密", contents); }), VaultFailure::Kind::weakPassword);
    EXPECT_EQ(failureOf([&] { VaultCryptography::deriveKey("", salt); }), VaultFailure::Kind::incorrectPassword);
    EXPECT_EQ(failureOf([&] { VaultCryptography::deriveKey(std::string(4097, 'a'), salt); }),
              VaultFailure::Kind::passwordTooLong);
    std::string cjk;
    for (int i = 0; i < 1366; ++i)
        cjk += "字";
    EXPECT_EQ(failureOf([&] { VaultCryptography::deriveKey(cjk, salt); }), VaultFailure::Kind::passwordTooLong);
    // 1365 three-byte characters are 4095 bytes, one more byte is the limit: both derive.
    cjk.resize(4095);
    EXPECT_EQ(VaultCryptography::deriveKey(cjk + "a", salt).size(), 32u);
    // Six emoji are six characters: a new password may be made of them, so what refuses these contents is the
    // check of the contents (made before any derivation).
    const VaultContents broken{4, {}, {}};
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("😀😀😀😀😀😀", broken); }), VaultFailure::Kind::invalidData);
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("😀😀😀😀😀", broken); }), VaultFailure::Kind::weakPassword);
}

struct EnvelopeCase
{
    const char *name;
    std::function<void(Json &)> change;
    VaultFailure::Kind failure;
};

const EnvelopeCase kEnvelopeCases[] = {
    {"rounds 100000", [](Json &j) { j["rounds"] = 100000; }, VaultFailure::Kind::invalidData},
    {"version 2", [](Json &j) { j["version"] = 2; }, VaultFailure::Kind::invalidData},
    {"15-byte salt", [](Json &j) { j["salt"] = Base64::encode(Bytes(15, 1)); }, VaultFailure::Kind::invalidData},
    {"27-byte box", [](Json &j) { j["sealed"] = Base64::encode(Bytes(27, 1)); }, VaultFailure::Kind::invalidData},
    {"unknown format", [](Json &j) { j["format"] = "other-encrypted-vault"; }, VaultFailure::Kind::invalidData},
    {"salt missing", [](Json &j) { j.erase("salt"); }, VaultFailure::Kind::invalidData},
    {"salt not Base64", [](Json &j) { j["salt"] = "!!!!"; }, VaultFailure::Kind::invalidData},
    {"rounds as text", [](Json &j) { j["rounds"] = "310000"; }, VaultFailure::Kind::invalidData},
    {"rounds above 32 bits", [](Json &j) { j["rounds"] = 4295277296LL; }, VaultFailure::Kind::invalidData},
    {"not an object", [](Json &j) { j = Json::array(); }, VaultFailure::Kind::invalidData},
};

TEST(VaultCryptographyTest, TheEnvelopeCheckRefusesEveryOtherParameter)
{
    const Json good = Json::parse(primaryVault().bytes);
    for (const EnvelopeCase &c : kEnvelopeCases) {
        SCOPED_TRACE(c.name);
        Json changed = good;
        c.change(changed);
        EXPECT_EQ(failureOf([&] { VaultEnvelope::decode(changed.dump()); }), c.failure);
    }
    EXPECT_EQ(failureOf([] { VaultEnvelope::decode("{\"format\":"); }), VaultFailure::Kind::invalidData);
    // Too large is refused by its size before a byte of it is parsed: these bytes are not even JSON.
    EXPECT_EQ(failureOf([] { VaultEnvelope::decode(std::string(24000001, '[')); }), VaultFailure::Kind::tooLarge);
    EXPECT_EQ(failureOf([] { VaultEnvelope::decode(std::string(24000000, '[')); }), VaultFailure::Kind::invalidData);
}

TEST(VaultCryptographyTest, TheEnvelopeIsCompactWithItsMembersInOrder)
{
    const std::string &bytes = primaryVault().bytes;
    EXPECT_TRUE(bytes.starts_with("{\"format\":\"quorvel-encrypted-vault\",\"rounds\":310000,\"salt\":\"")) << bytes;
    const auto sealed = bytes.find("\",\"sealed\":\"");
    const auto version = bytes.find("\",\"version\":1}");
    EXPECT_NE(sealed, std::string::npos);
    EXPECT_NE(version, std::string::npos);
    EXPECT_LT(sealed, version);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(VaultEnvelope::decode(bytes).encoded(), bytes);
    // Another writer's layout (white space, members in another order, an escaped slash, a member this build does
    // not know) reads as the same envelope.
    const Json parsed = Json::parse(bytes);
    std::string other = "{ \"version\": 1, \"extra\": [1, 2],\n \"sealed\": \"" + parsed["sealed"].get<std::string>() +
                        "\", \"salt\": \"" + parsed["salt"].get<std::string>() +
                        "\", \"rounds\": 310000, \"format\": \"quorvel-encrypted-vault\" }";
    EXPECT_EQ(VaultEnvelope::decode(other), VaultEnvelope::decode(bytes));
    const auto slash = other.find('/');
    if (slash != std::string::npos) {
        other.replace(slash, 1, "\\/");
        EXPECT_EQ(VaultEnvelope::decode(other), VaultEnvelope::decode(bytes));
    }
    EXPECT_EQ(VaultEnvelope::decode(bytes + " "), VaultEnvelope::decode(bytes));
    EXPECT_EQ(failureOf([&] { VaultEnvelope::decode(bytes + "x"); }), VaultFailure::Kind::invalidData);
    // Exactly what a JSON writer with sorted keys makes of the same members, for either format name.
    EXPECT_EQ(JsonDocument::encodeCompact(Json::parse(bytes)), bytes);
    VaultEnvelope older = VaultEnvelope::decode(bytes);
    older.format = VaultEnvelope::kLegacyFormat;
    EXPECT_EQ(JsonDocument::encodeCompact(Json::parse(older.encoded())), older.encoded());
}

TEST(VaultCryptographyTest, EveryChangedByteOfTheBoxOrItsFormatReadsAsAWrongPassword)
{
    const auto &shared = primaryVault();
    const UnlockedVault opened = VaultCryptography::openData(shared.bytes, shared.vault.key);
    EXPECT_EQ(opened.contents, shared.vault.contents);

    const VaultEnvelope envelope = shared.vault.envelope;
    for (std::size_t i = 0; i < envelope.sealed.size(); ++i) {
        VaultEnvelope damaged = envelope;
        damaged.sealed[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        try {
            VaultCryptography::open(damaged, shared.vault.key);
            ADD_FAILURE() << "byte " << i << " changed and the vault still opened";
        } catch (const VaultFailure &failure) {
            ASSERT_EQ(failure.kind(), VaultFailure::Kind::incorrectPassword) << "byte " << i;
            EXPECT_EQ(failure.errorDescription(), "密码不正确，或加密文件已损坏。");
            EXPECT_EQ(std::string(failure.what()).find(kPlaintextMarker), std::string::npos);
        }
    }
    VaultEnvelope older = envelope;
    older.format = VaultEnvelope::kLegacyFormat;
    EXPECT_EQ(failureOf([&] { VaultCryptography::open(older, shared.vault.key); }),
              VaultFailure::Kind::incorrectPassword);
    // A changed salt derives another key: the same answer, after the full derivation.
    VaultEnvelope otherSalt = envelope;
    otherSalt.salt[0] ^= 0x80;
    EXPECT_EQ(failureOf([&] { VaultCryptography::unlock(otherSalt.encoded(), shared.password); }),
              VaultFailure::Kind::incorrectPassword);
    EXPECT_EQ(failureOf([&] { VaultCryptography::open(envelope, VaultKey(Bytes(31, 1))); }),
              VaultFailure::Kind::invalidData);
}

TEST(VaultCryptographyTest, SealingTwiceDrawsAFreshNonceUnderTheSameKeyAndSalt)
{
    const auto &shared = primaryVault();
    const VaultEnvelope first =
        VaultCryptography::seal(shared.vault.contents, shared.vault.key, shared.vault.envelope.salt);
    const VaultEnvelope second =
        VaultCryptography::seal(shared.vault.contents, shared.vault.key, shared.vault.envelope.salt);
    EXPECT_EQ(first.salt, second.salt);
    EXPECT_NE(first.sealed, second.sealed);
    EXPECT_EQ(VaultCryptography::open(second, shared.vault.key).contents, shared.vault.contents);
    EXPECT_EQ(failureOf([&] { VaultCryptography::seal(shared.vault.contents, shared.vault.key, Bytes(15, 0)); }),
              VaultFailure::Kind::invalidData);
}

TEST(VaultCryptographyTest, AnOlderVaultOpensAtItsVersionAndSealsAtTheCurrentOne)
{
    const auto &shared = primaryVault();
    // A first-version plaintext without categories, sealed as an older build would have.
    const std::string plaintext = R"({"version":1,"documents":[]})";
    Bytes box(12, 3);
    const Bytes sealed = VaultPrimitives::aes256GcmSeal(
        shared.vault.key.bytes(), box, VaultCryptography::associatedData(VaultEnvelope::kLegacyFormat), plaintext);
    box.insert(box.end(), sealed.begin(), sealed.end());
    VaultEnvelope older = VaultEnvelope::make(310000, shared.vault.envelope.salt, box);
    older.format = VaultEnvelope::kLegacyFormat;

    const UnlockedVault opened = VaultCryptography::open(older, shared.vault.key);
    EXPECT_EQ(opened.contents.version, 1);
    EXPECT_EQ(opened.contents.categories, VaultCategory::defaults());
    const VaultEnvelope resealed = VaultCryptography::seal(opened.contents, shared.vault.key, older.salt);
    EXPECT_EQ(resealed.format, VaultEnvelope::kFormat);
    EXPECT_EQ(VaultCryptography::open(resealed, shared.vault.key).contents.version, 3);

    const auto moved = VaultCryptography::reencryptWithKey(older, shared.vault.key, shared.vault.key, older.salt);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->format, VaultEnvelope::kFormat);
    EXPECT_EQ(VaultCryptography::open(*moved, shared.vault.key).contents.version, 1);
}

TEST(VaultCryptographyTest, ReSealingACopyUnderAnotherPasswordGivesNothing)
{
    const auto &shared = primaryVault();
    const auto &other = otherPasswordVault();
    const Bytes newSalt(16, 9);
    EXPECT_FALSE(
        VaultCryptography::reencryptWithKey(other.vault.envelope, shared.vault.key, shared.vault.key, newSalt));
    EXPECT_EQ(
        failureOf([&] { VaultCryptography::reencrypt("not an envelope", shared.password, shared.vault.key, newSalt); }),
        VaultFailure::Kind::invalidData);
    const auto resealed = VaultCryptography::reencrypt(shared.bytes, shared.password, other.vault.key, newSalt);
    ASSERT_TRUE(resealed);
    EXPECT_EQ(resealed->salt, newSalt);
    EXPECT_EQ(VaultCryptography::open(*resealed, other.vault.key).contents, shared.vault.contents);
}

// The envelope read and written by a second implementation: Python's cryptography package and hashlib.
class VaultEnvelopeInteroperationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ChildProcess probe({"/usr/bin/python3", script(), "probe"});
        probe.closeStdin();
        if (probe.wait().code == 2)
            GTEST_SKIP() << "python3-cryptography is not installed (scripts/install-deps.sh installs it); the "
                            "envelope was not checked against a second implementation";
    }

    static std::string script() { return TestPaths::sourceDirectory() + "/tests/ZazovoruVoda/Vault/vault_envelope.py"; }

    struct Run
    {
        int code;
        std::string output;
    };

    static Run python(const std::vector<std::string> &arguments, const std::string &input)
    {
        std::vector<std::string> command{"/usr/bin/python3", script()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess child(command);
        child.write(input);
        child.closeStdin();
        std::string output = child.readToEnd();
        return {child.wait().code, std::move(output)};
    }
};

TEST_F(VaultEnvelopeInteroperationTest, PythonOpensWhatThisSealsAndThisOpensWhatPythonSeals)
{
    const auto &shared = primaryVault();
    const Run opened = python({"open", shared.password}, shared.bytes);
    ASSERT_EQ(opened.code, 0);
    EXPECT_EQ(VaultContents::decode(opened.output), shared.vault.contents);

    // Python derives its own key from the password and the shared salt; the key derived here once must open its
    // envelope, in the current format and in the earlier one.
    std::string saltHex;
    for (const std::uint8_t byte : shared.vault.envelope.salt) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        saltHex += pair;
    }
    const std::string plaintext = shared.vault.contents.encode();
    for (const std::string_view format : {VaultEnvelope::kFormat, VaultEnvelope::kLegacyFormat}) {
        SCOPED_TRACE(std::string(format));
        const Run sealed = python({"seal", shared.password, std::string(format), saltHex}, plaintext);
        ASSERT_EQ(sealed.code, 0);
        const UnlockedVault unlocked = VaultCryptography::openData(sealed.output, shared.vault.key);
        EXPECT_EQ(unlocked.envelope.format, format);
        EXPECT_EQ(unlocked.contents, shared.vault.contents);
    }
}

} // namespace
} // namespace VaultCryptographyTestCases

/*
 * Checks the vault's encryption from the bottom up: first the key derivation and AES-GCM
 * primitives against published vectors, then the envelope reader and writer, then sealing,
 * opening, upgrading and cost calibration, and last the exchange of envelopes with a Python
 * program. Most cases start from the ready-made vaults of primaryVault(), pbkdf2Vault() and
 * otherPasswordVault(), which hold the bytes, the password and the already derived key. Tests read
 * those shared vaults and make their changes on copies, so the order in which tests run does not
 * matter to them. Refusals are thrown as VaultFailure, and failureOf turns them into a value that
 * can be compared. Opening with a held key skips the slow derivation, while unlock and deriveKey
 * pay for it, so the loops over many damaged envelopes use the held key.
 */
#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include "Support/ChildProcess.h"
#include "Support/TestPaths.h"
#include "Support/VaultFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace VaultCryptographyTestCases {
namespace {

// Turns pairs of hex digits into bytes, so "0aff" becomes 0x0a, 0xff. Text without a leading hex
// digit in a pair makes std::stoi throw, which fails the test that holds the bad vector.
Bytes hex(std::string_view text)
{
    // Empty text gives empty bytes, which the GCM cases rely on for their missing plaintext and
    // associated data.
    Bytes bytes;
    // Comparing i + 1 with the size, rather than i with size() - 1, keeps empty text from wrapping
    // around to a huge unsigned bound. An odd last digit is dropped: "abc" gives the single byte
    // 0xab.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Copies the characters as they are, without a terminating zero, so the result has the length of
// the text in bytes and not in characters.
Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Runs f once and gives the kind of VaultFailure it threw. Without a throw the result is empty,
// which equals no kind, so an EXPECT_EQ against a kind also fails when the call was wrongly
// accepted.
template <class F> std::optional<VaultFailure::Kind> failureOf(F &&f)
{
    try {
        // Whatever f returns is dropped. An exception of another type passes through here and is
        // reported by the test framework as a failure of the test.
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
    // The 64 bytes asked for are two SHA-256 outputs of 32 bytes, so the vector also covers the
    // joining of a second PBKDF2 block, which a 32-byte key alone would not reach.
    EXPECT_EQ(VaultPrimitives::pbkdf2HmacSha256("Password", bytesOf("NaCl"), 80000, 64),
              hex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                  "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
}

// One known answer for AES-256-GCM. The values are hex text and go through hex() at each use; the
// name labels a failure.
struct GcmCase
{
    const char *name;
    const char *key;
    const char *nonce;
    const char *associatedData;
    const char *plaintext;
    // The tag is the last 16 bytes, straight after the ciphertext. Case 14 has 16 bytes of
    // plaintext and so 32 bytes here; case 13 has no plaintext and is a bare tag.
    const char *ciphertextAndTag;
};

// The AES-256 cases of the GCM submission to NIST (test cases 13 to 16).
const char *const kKey15 = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
const char *const kPlaintext15 = "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                 "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
// The cases differ in shape: nothing to encrypt, one whole block, four whole blocks, and in case
// 16 a 60-byte plaintext whose last block is partial (three blocks of 16 and 12 more bytes),
// together with 20 bytes of associated data.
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

// Seals and opens each vector, then damages it. Both directions are compared with the published
// bytes, because a seal and an open sharing the same mistake would still agree with each other.
TEST(VaultPrimitivesTest, AesGcmMatchesTheNistVectorsBothWays)
{
    for (const GcmCase &c : kGcmCases) {
        SCOPED_TRACE(c.name);
        const Bytes plaintext = hex(c.plaintext);
        // The plaintext is passed as a std::string while key, nonce and associated data are Bytes;
        // building it from a range of bytes keeps zero bytes such as those of case 14.
        const std::string text(plaintext.begin(), plaintext.end());
        EXPECT_EQ(VaultPrimitives::aes256GcmSeal(hex(c.key), hex(c.nonce), hex(c.associatedData), text),
                  hex(c.ciphertextAndTag));
        std::string opened;
        EXPECT_TRUE(VaultPrimitives::aes256GcmOpen(hex(c.key), hex(c.nonce), hex(c.associatedData),
                                                   hex(c.ciphertextAndTag), opened));
        EXPECT_EQ(opened, text);

        Bytes damaged = hex(c.ciphertextAndTag);
        // Flips the lowest bit of the last byte, which belongs to the tag. The ciphertext is
        // intact, so what must refuse the box is the comparison of tags.
        damaged.back() ^= 0x01;
        EXPECT_FALSE(VaultPrimitives::aes256GcmOpen(hex(c.key), hex(c.nonce), hex(c.associatedData), damaged, opened));
        // opened still held the plaintext of the successful call above, so for the cases with a
        // plaintext this proves that a failed open empties its output and leaves no earlier or
        // unauthenticated text with the caller.
        EXPECT_TRUE(opened.empty());
    }
}

// Pins the exact text that is authenticated with a box. Changing a character of it would make
// existing vaults fail their tag check, so these literals must not be adapted to follow a change
// in the code.
TEST(VaultCryptographyTest, TheAssociatedDataNamesTheFormatAndTheDerivation)
{
    // currentAssociatedData is the text of version 1 with PBKDF2, although seal writes version 2
    // when it is handed an Argon2id derivation.
    EXPECT_EQ(VaultCryptography::currentAssociatedData(), bytesOf("quorvel-encrypted-vault:1:pbkdf2-sha256-310000"));
    // The length is 23 for the format name, 3 for ":1:" and 20 for the derivation, 46 together.
    EXPECT_EQ(VaultCryptography::currentAssociatedData().size(), 46u);
    EXPECT_EQ(VaultCryptography::associatedData("pelwick-encrypted-vault"),
              bytesOf("pelwick-encrypted-vault:1:pbkdf2-sha256-310000"));
    // The cost {131072, 4, 2} is memory in KiB, passes and lanes, and appears in that order as m,
    // t and p. The salt is not named in the text; a changed salt shows up through the different
    // key it derives.
    EXPECT_EQ(VaultCryptography::associatedData("quorvel-encrypted-vault",
                                                VaultKeyDerivation::argon2id(Bytes(16, 1), {131072, 4, 2})),
              bytesOf("quorvel-encrypted-vault:2:argon2id:m=131072,t=4,p=2"));
    EXPECT_EQ(VaultCryptography::associatedData("quorvel-encrypted-vault", VaultKeyDerivation::pbkdf2(Bytes(16, 1))),
              VaultCryptography::currentAssociatedData());
}

// Separates the two limits: the minimum for a new password counts characters, the maximum counts
// bytes. It also fixes which refusal wins when several apply.
TEST(VaultCryptographyTest, PasswordLimitsAreCheckedBeforeAnyDerivation)
{
    const Bytes salt(16, 7);
    const VaultContents contents = VaultContents::make({}, VaultCategory::defaults());
    const VaultKeyCost floors = VaultKeyCost::floors();
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("12345", contents, floors); }),
              VaultFailure::Kind::weakPassword);
    // Seven characters but 21 bytes of UTF-8: a minimum counted in bytes would let this one
    // through.
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("密码密码密码密", contents, floors); }),
              VaultFailure::Kind::weakPassword);
    // An empty password given for an existing vault is answered as a wrong one, not as a weak one,
    // since weakness is a matter for create.
    EXPECT_EQ(failureOf([&] { VaultCryptography::deriveKey("", salt); }), VaultFailure::Kind::incorrectPassword);
    EXPECT_EQ(failureOf([&] { VaultCryptography::deriveKey(std::string(4097, 'a'), salt); }),
              VaultFailure::Kind::passwordTooLong);
    std::string cjk;
    // 1366 characters of three bytes make 4098 bytes, over the limit of 4096 even though the
    // number of characters is far below it.
    for (int i = 0; i < 1366; ++i)
        cjk += "字";
    EXPECT_EQ(failureOf([&] { VaultCryptography::deriveKey(cjk, salt); }), VaultFailure::Kind::passwordTooLong);
    // 1365 three-byte characters are 4095 bytes, one more byte is the limit: both derive.
    cjk.resize(4095);
    // The resize above cut exactly one whole character off, so the text is still valid UTF-8; with
    // the "a" it has 4096 bytes, the largest length admitted. The derived key has the 32 bytes
    // AES-256 needs.
    EXPECT_EQ(VaultCryptography::deriveKey(cjk + "a", salt).size(), 32u);
    // Eight emoji are eight characters: a new password may be made of them, so what refuses these contents is the
    // check of the contents (made before any derivation).
    const VaultContents broken{4, {}, {}};
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("😀😀😀😀😀😀😀😀", broken, floors); }),
              VaultFailure::Kind::invalidData);
    // Both the password and the contents are bad here, and the answer is weakPassword: the
    // password is checked before the contents. Seven emoji take 28 bytes, or 14 UTF-16 units, so
    // neither of those is what the minimum counts.
    EXPECT_EQ(failureOf([&] { VaultCryptography::create("😀😀😀😀😀😀😀", broken, floors); }),
              VaultFailure::Kind::weakPassword);
}

// A single change to a valid envelope and the refusal it must lead to.
struct EnvelopeCase
{
    const char *name;
    // Works on the parsed JSON rather than on a VaultEnvelope, so that it can make what the type
    // could not hold, such as a missing member, text in place of a number or an array in place of
    // the object.
    std::function<void(Json &)> change;
    VaultFailure::Kind failure;
};

// Changes of a version-1 header.
const EnvelopeCase kPbkdf2EnvelopeCases[] = {
    {"rounds 100000", [](Json &j) { j["rounds"] = 100000; }, VaultFailure::Kind::invalidData},
    {"version 2 without a cost", [](Json &j) { j["version"] = 2; }, VaultFailure::Kind::invalidData},
    {"rounds as text", [](Json &j) { j["rounds"] = "310000"; }, VaultFailure::Kind::invalidData},
    {"rounds above 32 bits", [](Json &j) { j["rounds"] = 4295277296LL; }, VaultFailure::Kind::invalidData},
    {"version 1 with a whole cost", [](Json &j) { j["memoryKiB"] = 65536, j["passes"] = 3, j["parallelism"] = 1; },
     VaultFailure::Kind::invalidData},
    {"version 1 with memory", [](Json &j) { j["memoryKiB"] = 65536; }, VaultFailure::Kind::invalidData},
    {"version 1 with passes", [](Json &j) { j["passes"] = 3; }, VaultFailure::Kind::invalidData},
    {"version 1 with lanes", [](Json &j) { j["parallelism"] = 1; }, VaultFailure::Kind::invalidData},
};

// Changes of a version-2 header: under a floor or over a ceiling in any member, whatever the others.
const EnvelopeCase kEnvelopeCases[] = {
    {"memory under 64 MiB", [](Json &j) { j["memoryKiB"] = 65535; }, VaultFailure::Kind::invalidData},
    {"memory 8 KiB", [](Json &j) { j["memoryKiB"] = 8; }, VaultFailure::Kind::invalidData},
    {"memory over 1 GiB", [](Json &j) { j["memoryKiB"] = 1048577; }, VaultFailure::Kind::invalidData},
    {"two passes", [](Json &j) { j["passes"] = 2; }, VaultFailure::Kind::invalidData},
    {"two passes over much memory", [](Json &j) { j["passes"] = 2, j["memoryKiB"] = 1048576; },
     VaultFailure::Kind::invalidData},
    {"65 passes", [](Json &j) { j["passes"] = 65; }, VaultFailure::Kind::invalidData},
    {"no lanes", [](Json &j) { j["parallelism"] = 0; }, VaultFailure::Kind::invalidData},
    {"17 lanes", [](Json &j) { j["parallelism"] = 17; }, VaultFailure::Kind::invalidData},
    {"memory missing", [](Json &j) { j.erase("memoryKiB"); }, VaultFailure::Kind::invalidData},
    {"passes as text", [](Json &j) { j["passes"] = "3"; }, VaultFailure::Kind::invalidData},
    {"memory above 32 bits", [](Json &j) { j["memoryKiB"] = 4294967296LL + 65536; }, VaultFailure::Kind::invalidData},
    {"version 1 without rounds", [](Json &j) { j["version"] = 1; }, VaultFailure::Kind::invalidData},
    {"version 2 with rounds", [](Json &j) { j["rounds"] = 310000, j.erase("memoryKiB"); },
     VaultFailure::Kind::invalidData},
    {"version 2 with rounds besides its cost", [](Json &j) { j["rounds"] = 310000; }, VaultFailure::Kind::invalidData},
    {"version 2 with no rounds", [](Json &j) { j["rounds"] = 0; }, VaultFailure::Kind::invalidData},
    {"version 3", [](Json &j) { j["version"] = 3; }, VaultFailure::Kind::invalidData},
    {"15-byte salt", [](Json &j) { j["salt"] = Base64::encode(Bytes(15, 1)); }, VaultFailure::Kind::invalidData},
    {"27-byte box", [](Json &j) { j["sealed"] = Base64::encode(Bytes(27, 1)); }, VaultFailure::Kind::invalidData},
    {"unknown format", [](Json &j) { j["format"] = "other-encrypted-vault"; }, VaultFailure::Kind::invalidData},
    {"salt missing", [](Json &j) { j.erase("salt"); }, VaultFailure::Kind::invalidData},
    {"salt not Base64", [](Json &j) { j["salt"] = "!!!!"; }, VaultFailure::Kind::invalidData},
    {"not an object", [](Json &j) { j = Json::array(); }, VaultFailure::Kind::invalidData},
};

// Runs the two tables of changed headers through the reader, then checks the edges of the admitted
// ranges and the limit on size.
TEST(VaultCryptographyTest, TheEnvelopeCheckRefusesEveryOtherParameter)
{
    // Applies one case to a valid envelope and expects the same refusal however the JSON is laid
    // out.
    const auto refuses = [](const std::string &bytes, const EnvelopeCase &c) {
        SCOPED_TRACE(c.name);
        // Parsed anew for each case, so a change never adds to the one before it.
        Json changed = Json::parse(bytes);
        c.change(changed);
        // Both readers: the compact one (members in sorted order, as written) and the general one.
        EXPECT_EQ(failureOf([&] { VaultEnvelope::decode(JsonDocument::encodeCompact(changed)); }), c.failure);
        // dump(1) indents the text and puts members on their own lines, so the bytes no longer
        // have the compact layout.
        EXPECT_EQ(failureOf([&] { VaultEnvelope::decode(changed.dump(1)); }), c.failure);
        // Decodes once more because failureOf keeps the kind but not the message. If nothing is
        // thrown here, the two checks above have already failed.
        try {
            VaultEnvelope::decode(JsonDocument::encodeCompact(changed));
        } catch (const VaultFailure &failure) {
            // What the user is told: the damaged-file message, never a wrong password.
            EXPECT_EQ(failure.errorDescription(), "私密资料或备份格式无效，当前资料未被替换。");
        }
    };
    // The numbers sit next to the bounds: 65535 KiB is one under the floor, 1048577 one over the
    // ceiling. The 27-byte box is one short of a 12-byte nonce with a 16-byte tag. 4294967296 +
    // 65536 has 65536 in its low 32 bits, so it would pass as an admissible cost if it were
    // narrowed before the check.
    for (const EnvelopeCase &c : kEnvelopeCases)
        refuses(primaryVault().bytes, c);
    // 4295277296 is 2^32 + 310000, which would turn into the accepted number of rounds if it were
    // cut to 32 bits before the comparison.
    for (const EnvelopeCase &c : kPbkdf2EnvelopeCases)
        refuses(pbkdf2Vault().bytes, c);
    // The floors and ceilings themselves are admitted.
    for (const VaultKeyCost cost : {VaultKeyCost{65536, 3, 1}, VaultKeyCost{1048576, 64, 16}}) {
        Json edge = Json::parse(primaryVault().bytes);
        edge["memoryKiB"] = cost.memoryKiB, edge["passes"] = cost.passes, edge["parallelism"] = cost.parallelism;
        // The decoded cost is compared as well, so a reader that accepted the edge but clamped it
        // would be noticed.
        EXPECT_EQ(VaultEnvelope::decode(JsonDocument::encodeCompact(edge)).cost, cost);
    }
    // JSON that breaks off is reported as VaultFailure too, so callers need not handle the
    // parser's own exceptions.
    EXPECT_EQ(failureOf([] { VaultEnvelope::decode("{\"format\":"); }), VaultFailure::Kind::invalidData);
    // Too large is refused by its size before a byte of it is parsed: these bytes are not even JSON.
    EXPECT_EQ(failureOf([] { VaultEnvelope::decode(std::string(24000001, '[')); }), VaultFailure::Kind::tooLarge);
    // Exactly 24000000 bytes are within the limit and do reach the parser, which refuses them for
    // what they are. With the check above this places the boundary between 24000000 and 24000001
    // bytes.
    EXPECT_EQ(failureOf([] { VaultEnvelope::decode(std::string(24000000, '[')); }), VaultFailure::Kind::invalidData);
}

// Fixes the written layout byte for byte, then shows that reading is more lenient than writing:
// other spacing, order, escapes and unknown members give an equal envelope.
TEST(VaultCryptographyTest, TheEnvelopeIsCompactWithItsMembersInOrder)
{
    EXPECT_TRUE(primaryVault().bytes.starts_with("{\"format\":\"quorvel-encrypted-vault\",\"memoryKiB\":65536,"
                                                 "\"parallelism\":1,\"passes\":3,\"salt\":\""))
        << primaryVault().bytes;
    EXPECT_TRUE(primaryVault().bytes.ends_with("\",\"version\":2}"));
    // Decoding and encoding again must give back the same bytes, so nothing in the header is lost
    // or normalised on the way.
    EXPECT_EQ(VaultEnvelope::decode(primaryVault().bytes).encoded(), primaryVault().bytes);
    EXPECT_EQ(JsonDocument::encodeCompact(Json::parse(primaryVault().bytes)), primaryVault().bytes);

    // Version 1 keeps its layout, read and written byte for byte.
    const std::string &bytes = pbkdf2Vault().bytes;
    EXPECT_TRUE(bytes.starts_with("{\"format\":\"quorvel-encrypted-vault\",\"rounds\":310000,\"salt\":\"")) << bytes;
    const auto sealed = bytes.find("\",\"sealed\":\"");
    const auto version = bytes.find("\",\"version\":1}");
    // A missing member gives npos, the largest value, which could satisfy the comparison of
    // positions below by accident; hence both are checked first.
    EXPECT_NE(sealed, std::string::npos);
    EXPECT_NE(version, std::string::npos);
    EXPECT_LT(sealed, version);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(VaultEnvelope::decode(bytes).encoded(), bytes);
    // Another writer's layout (white space, members in another order, an escaped slash, a member this build does
    // not know) reads as the same envelope.
    const Json parsed = Json::parse(bytes);
    // Reuses the Base64 text of the salt and the box unchanged, so that the two envelopes can
    // differ in layout alone.
    std::string other = "{ \"version\": 1, \"extra\": [1, 2],\n \"sealed\": \"" + parsed["sealed"].get<std::string>() +
                        "\", \"salt\": \"" + parsed["salt"].get<std::string>() +
                        "\", \"rounds\": 310000, \"format\": \"quorvel-encrypted-vault\" }";
    EXPECT_EQ(VaultEnvelope::decode(other), VaultEnvelope::decode(bytes));
    const auto slash = other.find('/');
    // Whether the Base64 text holds a slash depends on the random salt and box, so the escaped
    // form is tried when there is one to escape.
    if (slash != std::string::npos) {
        other.replace(slash, 1, "\\/");
        EXPECT_EQ(VaultEnvelope::decode(other), VaultEnvelope::decode(bytes));
    }
    // White space after the closing brace is still valid JSON, while another character after it is
    // not.
    EXPECT_EQ(VaultEnvelope::decode(bytes + " "), VaultEnvelope::decode(bytes));
    EXPECT_EQ(failureOf([&] { VaultEnvelope::decode(bytes + "x"); }), VaultFailure::Kind::invalidData);
    // Exactly what a JSON writer with sorted keys makes of the same members, for either format name.
    EXPECT_EQ(JsonDocument::encodeCompact(Json::parse(bytes)), bytes);
    VaultEnvelope older = VaultEnvelope::decode(bytes);
    // The format is a plain field that encoded() writes out; the box is not sealed again, so this
    // envelope serves to compare layouts and is not meant to be opened.
    older.format = VaultEnvelope::kLegacyFormat;
    EXPECT_EQ(JsonDocument::encodeCompact(Json::parse(older.encoded())), older.encoded());
}

// Shows that damage to the box, the format name or the salt is answered like a wrong password,
// while a key of the wrong length is told apart as invalidData.
TEST(VaultCryptographyTest, EveryChangedByteOfTheBoxOrItsFormatReadsAsAWrongPassword)
{
    const auto &shared = primaryVault();
    // The undamaged bytes must open first, otherwise the refusals below would prove nothing about
    // the damage.
    const UnlockedVault opened = VaultCryptography::openData(shared.bytes, shared.vault.key);
    EXPECT_EQ(opened.contents, shared.vault.contents);

    const VaultEnvelope envelope = shared.vault.envelope;
    // Covers the nonce, the ciphertext and the tag in turn. Opening with the held key avoids a
    // derivation for each byte, which would make this loop very slow.
    for (std::size_t i = 0; i < envelope.sealed.size(); ++i) {
        VaultEnvelope damaged = envelope;
        // Flips one bit, at a position that moves along with the index: byte 0 changes by 0x01,
        // byte 9 by 0x02 since 9 % 8 is 1.
        damaged.sealed[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        try {
            VaultCryptography::open(damaged, shared.vault.key);
            ADD_FAILURE() << "byte " << i << " changed and the vault still opened";
        } catch (const VaultFailure &failure) {
            // Stops the test at the first wrong kind instead of repeating the same failure for the
            // rest of the box.
            ASSERT_EQ(failure.kind(), VaultFailure::Kind::incorrectPassword) << "byte " << i;
            EXPECT_EQ(failure.errorDescription(), "密码不正确，或加密文件已损坏。");
            // The text of the exception may end up in a log, so it must not carry a piece of the
            // vault's contents.
            EXPECT_EQ(std::string(failure.what()).find(kPlaintextMarker), std::string::npos);
        }
    }
    VaultEnvelope older = envelope;
    // Key and box are right here; the format name is part of the associated data, so the tag no
    // longer matches.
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

// Seals the same contents twice with the same key and derivation, so the nonce is the one input
// left to differ. GCM breaks down when a nonce repeats under one key: the two ciphertexts would
// reveal how their plaintexts differ.
TEST(VaultCryptographyTest, SealingTwiceDrawsAFreshNonceUnderTheSameKeyAndSalt)
{
    const auto &shared = primaryVault();
    const VaultEnvelope first =
        VaultCryptography::seal(shared.vault.contents, shared.vault.key, shared.vault.envelope.derivation());
    const VaultEnvelope second =
        VaultCryptography::seal(shared.vault.contents, shared.vault.key, shared.vault.envelope.derivation());
    EXPECT_EQ(first.salt, second.salt);
    EXPECT_EQ(first.derivation(), shared.vault.envelope.derivation());
    EXPECT_NE(first.sealed, second.sealed);
    EXPECT_EQ(VaultCryptography::open(second, shared.vault.key).contents, shared.vault.contents);
    const VaultKeyCost floors = VaultKeyCost::floors();
    // A 15-byte salt is refused on writing, as the reader refuses it in the envelope cases.
    EXPECT_EQ(failureOf([&] {
                  VaultCryptography::seal(shared.vault.contents, shared.vault.key,
                                          VaultKeyDerivation::argon2id(Bytes(15, 0), floors));
              }),
              VaultFailure::Kind::invalidData);
    // No writer makes a header the reader refuses.
    EXPECT_EQ(failureOf([&] {
                  VaultCryptography::seal(shared.vault.contents, shared.vault.key,
                                          VaultKeyDerivation::argon2id(shared.vault.envelope.salt, {65536, 2, 1}));
              }),
              VaultFailure::Kind::invalidData);
}

// Compares the two ways forward for an older vault: seal brings the contents to the current
// version, whereas reencryptWithKey moves the plaintext into a current envelope as it stands.
TEST(VaultCryptographyTest, AnOlderVaultOpensAtItsVersionAndSealsAtTheCurrentOne)
{
    const auto &shared = primaryVault();
    // A first-version plaintext without categories, sealed as an older build would have.
    const std::string plaintext = R"({"version":1,"documents":[]})";
    // Starts as the 12-byte nonce alone, because it is passed to the seal below in that state;
    // ciphertext and tag are appended afterwards, giving the order nonce, ciphertext, tag that
    // open expects.
    Bytes box(12, 3);
    // With no derivation given, associatedData names version 1 with 310000 rounds. The envelope
    // made below must say the same, or its tag check fails.
    const Bytes sealed = VaultPrimitives::aes256GcmSeal(
        shared.vault.key.bytes(), box, VaultCryptography::associatedData(VaultEnvelope::kLegacyFormat), plaintext);
    box.insert(box.end(), sealed.begin(), sealed.end());
    VaultEnvelope older = VaultEnvelope::make(310000, shared.vault.envelope.salt, box);
    // The box was sealed under the legacy name, so the header has to carry that name for the
    // associated data to match. The key itself comes from an Argon2id vault, which is no obstacle,
    // since open uses the key it is given and derives nothing.
    older.format = VaultEnvelope::kLegacyFormat;

    const UnlockedVault opened = VaultCryptography::open(older, shared.vault.key);
    EXPECT_EQ(opened.contents.version, 1);
    // The plaintext has no categories member; decoding fills in the defaults instead of refusing
    // it.
    EXPECT_EQ(opened.contents.categories, VaultCategory::defaults());
    const VaultEnvelope resealed =
        VaultCryptography::seal(opened.contents, shared.vault.key, shared.vault.envelope.derivation());
    EXPECT_EQ(resealed.format, VaultEnvelope::kFormat);
    EXPECT_EQ(resealed.version, 2);
    // The contents were read as version 1 and come back as version 3: sealing writes them in the
    // newer form.
    EXPECT_EQ(VaultCryptography::open(resealed, shared.vault.key).contents.version, 3);

    const auto moved = VaultCryptography::reencryptWithKey(older, shared.vault.key, shared.vault.key,
                                                           shared.vault.envelope.derivation());
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->format, VaultEnvelope::kFormat);
    EXPECT_EQ(moved->version, 2);
    // Still version 1 inside a version 2 envelope: the envelope and the contents carry separate
    // version numbers.
    EXPECT_EQ(VaultCryptography::open(*moved, shared.vault.key).contents.version, 1);
}

// Distinguishes the two ways a copy can fail to move: one sealed under another key gives an empty
// result, while one that is no envelope at all throws.
TEST(VaultCryptographyTest, ReSealingACopyUnderAnotherPasswordGivesNothing)
{
    const auto &shared = primaryVault();
    const auto &other = otherPasswordVault();
    const VaultKeyDerivation newSalt = VaultKeyDerivation::argon2id(Bytes(16, 9), VaultKeyCost::floors());
    // The first key does not open this envelope. That is an expected outcome when copies from
    // different passwords lie together, so it is returned and not thrown.
    EXPECT_FALSE(
        VaultCryptography::reencryptWithKey(other.vault.envelope, shared.vault.key, shared.vault.key, newSalt));
    EXPECT_EQ(
        failureOf([&] { VaultCryptography::reencrypt("not an envelope", shared.password, shared.vault.key, newSalt); }),
        VaultFailure::Kind::invalidData);
    // The password opens the old envelope, and the key and derivation after it serve the new one.
    // The derivation goes into the header, so a caller must pass the one its key was made with, or
    // the password would not lead back to that key.
    const auto resealed = VaultCryptography::reencrypt(shared.bytes, shared.password, other.vault.key, newSalt);
    ASSERT_TRUE(resealed);
    EXPECT_EQ(resealed->derivation(), newSalt);
    EXPECT_EQ(VaultCryptography::open(*resealed, other.vault.key).contents, shared.vault.contents);
}

TEST(VaultCryptographyTest, EveryParameterOfTheHeaderIsAuthenticated)
{
    // A header changed to another admissible cost: the box was sealed naming the cost it was derived at, so even
    // the right key does not open it, and a guess at the password must pay the cost written, not one lowered.
    const auto &shared = primaryVault();
    const VaultEnvelope &envelope = shared.vault.envelope;
    // A change to the decoded envelope, and the label shown when its case fails.
    struct Tamper
    {
        const char *name;
        std::function<void(VaultEnvelope &)> change;
    };
    // The raised costs stay within bounds (66560 KiB, 4 passes, 2 lanes), so the reader accepts
    // them and the refusal has to come from the tag. A lowered cost would stop at the floors and
    // test nothing here.
    const Tamper tampers[] = {
        {"more memory", [](VaultEnvelope &e) { e.cost.memoryKiB += 1024; }},
        {"another pass", [](VaultEnvelope &e) { e.cost.passes += 1; }},
        {"another lane", [](VaultEnvelope &e) { e.cost.parallelism += 1; }},
        {"the older format name", [](VaultEnvelope &e) { e.format = VaultEnvelope::kLegacyFormat; }},
    };
    for (const Tamper &t : tampers) {
        SCOPED_TRACE(t.name);
        VaultEnvelope tampered = envelope;
        t.change(tampered);
        // Goes through the encoded text and back, as a changed file would. decode stands outside
        // failureOf on purpose: if it refused the header, the test would fail rather than count
        // that as success.
        const VaultEnvelope read = VaultEnvelope::decode(tampered.encoded());
        EXPECT_EQ(failureOf([&] { VaultCryptography::open(read, shared.vault.key); }),
                  VaultFailure::Kind::incorrectPassword);
    }
    // The header as written opens.
    EXPECT_EQ(VaultCryptography::unlock(shared.bytes, shared.password).contents, shared.vault.contents);
}

// The reader's bounds hold for callers as well, in create and in deriveKey.
TEST(VaultCryptographyTest, NoCallerDerivesOrCreatesUnderTheFloors)
{
    const VaultContents contents = VaultContents::make({}, VaultCategory::defaults());
    // The first six break one bound apiece, below 65536 KiB, 3 passes or 1 lane, or above 1048576
    // KiB, 64 passes or 16 lanes, with the other members in range. The last is a cost nobody
    // filled in, which must not count as a valid one.
    const VaultKeyCost under[] = {
        {65535, 3, 1}, {65536, 2, 1}, {65536, 3, 0}, {1048577, 3, 1}, {65536, 65, 1}, {65536, 3, 17}, {}};
    for (const VaultKeyCost &cost : under) {
        SCOPED_TRACE(std::to_string(cost.memoryKiB) + "/" + std::to_string(cost.passes) + "/" +
                     std::to_string(cost.parallelism));
        EXPECT_FALSE(cost.admissible());
        // The password has 12 characters, so its own minimum is met and the refusal is due to the
        // cost.
        EXPECT_EQ(failureOf([&] { VaultCryptography::create("正确的马 battery", contents, cost); }),
                  VaultFailure::Kind::invalidData);
        EXPECT_EQ(failureOf([&] {
                      VaultCryptography::deriveKey("正确的马 battery",
                                                   VaultKeyDerivation::argon2id(Bytes(16, 1), cost));
                  }),
                  VaultFailure::Kind::invalidData);
    }
    // A derivation put together by hand, without the argon2id or pbkdf2 makers, is checked too.
    // The two-character password does not change the answer to weakPassword, the kind create gives
    // for a short one.
    EXPECT_EQ(failureOf([&] {
                  VaultCryptography::deriveKey("pw", VaultKeyDerivation{3, {}, Bytes(16, 1)});
              }),
              VaultFailure::Kind::invalidData);
    EXPECT_TRUE(VaultKeyCost::floors().admissible());
}

// Follows a version 1 vault through its upgrade and then shows when no upgrade takes place: for a
// vault already at version 2 and for a wrong password.
TEST(VaultCryptographyTest, AVersionOneVaultOpensAndIsResealedAsVersionTwoAtItsUnlock)
{
    const auto &older = pbkdf2Vault();
    // Counts the calls of the cost function, which stands for a calibration that takes time and
    // should run when an upgrade really needs it.
    int asked = 0;
    const auto cost = [&asked] {
        ++asked;
        return VaultKeyCost::floors();
    };
    // Opened as it is, by password and by its key.
    EXPECT_EQ(VaultCryptography::unlock(older.bytes, older.password).contents, older.vault.contents);
    // Plain opening reports the version it found and upgrades nothing; that is left to
    // unlockUpgrading.
    EXPECT_EQ(VaultCryptography::openData(older.bytes, older.vault.key).envelope.version, 1);

    const UnlockedVault upgraded = VaultCryptography::unlockUpgrading(older.bytes, older.password, cost);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(upgraded.upgraded);
    EXPECT_EQ(upgraded.envelope.version, 2);
    EXPECT_EQ(upgraded.envelope.format, VaultEnvelope::kFormat);
    EXPECT_EQ(upgraded.envelope.cost, VaultKeyCost::floors());
    // The salt stays, so the hint and the fingerprint's record still belong to it; the key is Argon2id's.
    EXPECT_EQ(upgraded.envelope.salt, older.vault.envelope.salt);
    // Same password and same salt, but another derivation, hence another key. A key kept from
    // before the upgrade has to be replaced by this one.
    EXPECT_FALSE(std::ranges::equal(upgraded.key.bytes(), older.vault.key.bytes()));
    EXPECT_EQ(upgraded.contents, older.vault.contents);
    // The upgraded envelope is returned to the caller, so it is encoded here to check it as a file
    // would be read: by password, by the new key, and no longer by the old one.
    const std::string written = upgraded.envelope.encoded();
    EXPECT_EQ(VaultCryptography::unlock(written, older.password).contents, older.vault.contents);
    EXPECT_EQ(VaultCryptography::openData(written, upgraded.key).contents, older.vault.contents);
    EXPECT_EQ(failureOf([&] { VaultCryptography::openData(written, older.vault.key); }),
              VaultFailure::Kind::incorrectPassword);

    // A version-2 file is left as it is, and the cost is not even asked (no calibration for it).
    const UnlockedVault current =
        VaultCryptography::unlockUpgrading(primaryVault().bytes, primaryVault().password, cost);
    // Still 1 from the upgrade above, so this second unlock did not ask.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(current.upgraded);
    EXPECT_EQ(current.envelope, primaryVault().vault.envelope);
    // A wrong password upgrades nothing.
    EXPECT_EQ(failureOf([&] { VaultCryptography::unlockUpgrading(older.bytes, "另一个密码", cost); }),
              VaultFailure::Kind::incorrectPassword);
    // The wrong password was refused before the cost was asked for, so a mistyped password costs
    // no calibration.
    EXPECT_EQ(asked, 1);
}

// Feeds made-up timings to costFor, so the result does not depend on the speed of the machine
// running the test.
TEST(VaultCryptographyTest, TheCalibrationGrowsMemoryThenPassesAndNeverGoesUnderTheFloors)
{
    using std::chrono::milliseconds;
    struct CostCase
    {
        const char *name;
        // The time one derivation takes at the floors; the smaller it is, the more the cost may
        // grow to reach the 500 ms target.
        std::chrono::nanoseconds atFloors;
        // The lanes asked for, which the result holds within 1 to 4: 0 becomes 1 and 32 becomes 4.
        std::uint32_t parallelism;
        VaultKeyCost expected;
    };
    // At 50 ms there is room for ten times the work. Memory grows from 65536 to its calibration
    // limit of 262144 KiB, a factor of 4; the remaining 2.5 goes to the passes, 3 * 2.5 = 7.5,
    // rounded down to 7. At 100 ms the remainder is 1.25, and 3.75 rounds down to 3. A time of
    // zero is no measurement and keeps the floors.
    const CostCase cases[] = {
        {"slower than the target", milliseconds(900), 1, {65536, 3, 1}},
        {"just the target", milliseconds(500), 2, {65536, 3, 2}},
        {"half the target", milliseconds(250), 4, {131072, 3, 4}},
        {"a fifth: memory in whole MiB", milliseconds(100), 4, {262144, 3, 4}},
        {"a tenth: memory at its most, then passes", milliseconds(50), 4, {262144, 7, 4}},
        {"absurdly fast: passes at the ceiling", std::chrono::nanoseconds(1), 4, {262144, 64, 4}},
        {"no measure", std::chrono::nanoseconds(0), 4, {65536, 3, 4}},
        {"no lanes asked", milliseconds(900), 0, {65536, 3, 1}},
        {"more lanes than the calibration uses", milliseconds(900), 32, {65536, 3, 4}},
    };
    for (const CostCase &c : cases) {
        SCOPED_TRACE(c.name);
        const VaultKeyCost cost = VaultCryptography::costFor(c.atFloors, c.parallelism);
        EXPECT_EQ(cost, c.expected);
        // Whatever the timing, create must be able to use the result without refusing it.
        EXPECT_TRUE(cost.admissible());
    }
}

// The envelope read and written by a second implementation: Python's cryptography package, hashlib and
// argon2-cffi.
class VaultEnvelopeInteroperationTest : public testing::Test
{
protected:
    // Skips the tests of this fixture when the script reports exit code 2. Another failing code
    // does not skip: the test runs and fails at its own check of the exit code, so a broken script
    // is not mistaken for a missing package.
    void SetUp() override
    {
        ChildProcess probe({"/usr/bin/python3", script(), "probe"});
        // The probe gets no input; closing the pipe lets a script that reads it see the end at
        // once.
        probe.closeStdin();
        if (probe.wait().code == 2)
            GTEST_SKIP() << "python3-cryptography or python3-argon2 is not installed (scripts/install-deps.sh "
                            "installs them); the envelope was not checked against a second implementation";
    }

    // Built from the source directory, so the script is found whatever directory the tests are
    // started in.
    static std::string script() { return TestPaths::sourceDirectory() + "/tests/ZazovoruVoda/Vault/vault_envelope.py"; }

    // The exit code and what the child wrote to its output, which is an envelope or a plaintext
    // depending on the command.
    struct Run
    {
        int code;
        std::string output;
    };

    // Runs the script with the given arguments, feeds it the input and collects its output. The
    // exit code is returned unchecked, since a refusal by the script is the expected result in one
    // test.
    static Run python(const std::vector<std::string> &arguments, const std::string &input)
    {
        std::vector<std::string> command{"/usr/bin/python3", script()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess child(command);
        child.write(input);
        // The child learns from the end of its input that the data is complete; without this both
        // sides would wait for each other until the bound runs out.
        child.closeStdin();
        // Python derives Argon2id keys of up to 96 MiB here, which takes seconds on a loaded machine: the run ends
        // when the child has written everything and exited, and the bound only keeps a hung child from hanging the
        // test. A shorter one cut the envelope off mid-way on a busy machine while the child still exited with 0.
        constexpr std::chrono::minutes kHungChild{5};
        // Read to the end before waiting for the exit: a child whose output fills the pipe cannot
        // exit until someone empties it.
        std::string output = child.readToEnd(kHungChild);
        const ChildProcess::Exit exit = child.wait(kHungChild);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns a Run.
        EXPECT_FALSE(exit.timedOut) << "python3 did not end: " << child.standardError();
        return {exit.code, std::move(output)};
    }
};

// The reverse of hex(), used to hand a salt to the script as an argument.
std::string hexOf(const Bytes &bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // Room for two digits and the terminating zero. The format pads to two digits, so 0x0a
        // becomes "0a"; without the padding the pairs would shift for the reader.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Checks agreement in both directions, which tests of this code against itself cannot do: a
// mistake made alike in sealing and opening would go unnoticed there.
TEST_F(VaultEnvelopeInteroperationTest, PythonOpensWhatThisSealsAndThisOpensWhatPythonSeals)
{
    // Both versions this writes: version 2 (Argon2id) and version 1 (PBKDF2) as an earlier build wrote it.
    for (const SharedVault *shared : {&primaryVault(), &pbkdf2Vault()}) {
        SCOPED_TRACE(shared->vault.envelope.version);
        // The script receives the password and not the key, so it has to derive the same key from
        // the header by itself.
        const Run opened = python({"open", shared->password}, shared->bytes);
        ASSERT_EQ(opened.code, 0);
        // Compared after decoding, so the contents count and not the spelling of their JSON.
        EXPECT_EQ(VaultContents::decode(opened.output), shared->vault.contents);
    }

    // Python derives its own key from the password and the shared header; the key derived here once must open its
    // envelope, in the current format and in the earlier one, at either version.
    for (const std::string_view format : {VaultEnvelope::kFormat, VaultEnvelope::kLegacyFormat}) {
        SCOPED_TRACE(std::string(format));
        const auto &current = primaryVault();
        const VaultKeyCost floors = VaultKeyCost::floors();
        // The salt and cost are those of the shared vault, because the key held here fits no
        // others. The plaintext goes in through the input, the remaining parameters as arguments.
        const Run sealed2 = python({"seal2", current.password, std::string(format), hexOf(current.vault.envelope.salt),
                                    std::to_string(floors.memoryKiB), std::to_string(floors.passes),
                                    std::to_string(floors.parallelism)},
                                   current.vault.contents.encode());
        ASSERT_EQ(sealed2.code, 0);
        // Opening Python's box with the key derived here proves that both derivations gave the
        // same key and both sides authenticated the same associated data.
        const UnlockedVault unlocked2 = VaultCryptography::openData(sealed2.output, current.vault.key);
        EXPECT_EQ(unlocked2.envelope.format, format);
        EXPECT_EQ(unlocked2.envelope.version, 2);
        EXPECT_EQ(unlocked2.contents, current.vault.contents);

        const auto &older = pbkdf2Vault();
        // The version 1 command takes no cost: its rounds are part of the version.
        const Run sealed1 = python({"seal", older.password, std::string(format), hexOf(older.vault.envelope.salt)},
                                   older.vault.contents.encode());
        ASSERT_EQ(sealed1.code, 0);
        const UnlockedVault unlocked1 = VaultCryptography::openData(sealed1.output, older.vault.key);
        EXPECT_EQ(unlocked1.envelope.version, 1);
        EXPECT_EQ(unlocked1.contents, older.vault.contents);
    }
}

// Crosses the boundary of admitted costs with files this code did not make: one above the floors
// is derived as its header says, one below them is refused.
TEST_F(VaultEnvelopeInteroperationTest, ACostPythonChoseIsDerivedHereAndACostUnderTheFloorsIsRefused)
{
    const auto &shared = primaryVault();
    const std::string plaintext = shared.vault.contents.encode();
    // Another admissible cost (more memory, passes and lanes than the tests make): the password opens it here.
    const Run costly = python(
        {"seal2", shared.password, std::string(VaultEnvelope::kFormat), hexOf(Bytes(16, 0x3C)), "98304", "4", "2"},
        plaintext);
    ASSERT_EQ(costly.code, 0);
    // Uses the password and not a held key, so the derivation runs here at the cost read from the
    // file, 96 MiB with 4 passes and 2 lanes.
    const UnlockedVault unlocked = VaultCryptography::unlock(costly.output, shared.password);
    EXPECT_EQ(unlocked.envelope.cost, (VaultKeyCost{98304, 4, 2}));
    EXPECT_EQ(unlocked.contents, shared.vault.contents);

    // A file made cheaper than the floors by a writer that allows it: refused before any derivation, as damaged.
    const Run cheap = python(
        {"seal2", shared.password, std::string(VaultEnvelope::kFormat), hexOf(Bytes(16, 0x3C)), "32768", "3", "1"},
        plaintext);
    // The script did write the file, so the refusal that follows comes from this reader and not
    // from an empty output.
    ASSERT_EQ(cheap.code, 0);
    // 32768 KiB is half the floor. The password is right, and the answer is invalidData rather
    // than incorrectPassword, because the header is judged before the password is tried.
    EXPECT_EQ(failureOf([&] { VaultCryptography::unlock(cheap.output, shared.password); }),
              VaultFailure::Kind::invalidData);
    // And the second reader refuses it too.
    EXPECT_EQ(python({"open", shared.password}, cheap.output).code, 4);
}

} // namespace
} // namespace VaultCryptographyTestCases

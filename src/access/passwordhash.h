#pragma once

#include <QByteArray>

// Argon2id through libsodium, in the self-describing text form of
// crypto_pwhash_str, so the cost can be raised later without a new format.
class PasswordHash
{
public:
    // Empty when libsodium cannot start or has no memory for it.
    static QByteArray make(const QByteArray &password);
    static bool verify(const QByteArray &hash, const QByteArray &password);
    // Only the form: an Argon2id string that fits libsodium's buffer.
    static bool looksValid(const QByteArray &hash);
};

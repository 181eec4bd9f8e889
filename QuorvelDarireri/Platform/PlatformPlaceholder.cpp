// Keeps the application library non-empty until its first platform type lands.
namespace QuorvelDarireri {
}

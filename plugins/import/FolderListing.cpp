/*
 * Holds the listing and status functions behind listFolder and entryStatus in one slot, built from
 * opendir/readdir and lstat on first use. setFolderListing swaps either member, and an empty
 * member gets its default back.
 */
#include "FolderListing.h"

#include <dirent.h>

#include <cerrno>
#include <iostream>

namespace obx {

namespace {
bool readListing(const std::string &path, std::vector<std::string> &names) {
  DIR *listing = ::opendir(path.c_str());
  if (listing == nullptr)
    return false;
  for (;;) {
    // readdir returns null both at the end and on failure, so errno is cleared first and is the
    // only way to tell the two apart.
    errno = 0;
    const dirent *entry = ::readdir(listing);
    if (entry == nullptr) {
      // A listing that breaks off keeps the entries read before.
      if (errno != 0)
        std::cerr << "FileSystem: the listing of " << path << " broke off" << std::endl;
      break;
    }
    const char *name = entry->d_name;
    // Only "." and ".." are skipped; ".hidden" and "..x" are kept.
    if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
      names.emplace_back(name);
  }
  ::closedir(listing);
  return true;
}

bool readStatus(const std::string &path, struct stat &status) { return ::lstat(path.c_str(), &status) == 0; }

FolderListing &listingSlot() {
  static FolderListing listing = defaultFolderListing();
  return listing;
}
} // namespace

FolderListing defaultFolderListing() { return FolderListing{readListing, readStatus}; }

void setFolderListing(FolderListing listing) {
  const FolderListing defaults = defaultFolderListing();
  // Each member is replaced on its own, so a test can replace only status and still list with
  // readdir.
  listingSlot().list = listing.list ? std::move(listing.list) : defaults.list;
  listingSlot().status = listing.status ? std::move(listing.status) : defaults.status;
}

bool listFolder(const std::string &path, std::vector<std::string> &names) { return listingSlot().list(path, names); }

bool entryStatus(const std::string &path, struct stat &status) { return listingSlot().status(path, status); }

} // namespace obx

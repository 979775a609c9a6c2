#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// A temporary folder with N hidden targets (folders and files alternating, a
// thousand to a sub-folder, each sub-folder's `.hidden` list naming them) and
// a list file naming each of them as hidden, and a password file: what a
// long-used installation looks like at its login. Made once per size and
// removed when the run ends.
class ListTree {
public:
    // The password the tree's password file takes.
    static constexpr std::u16string_view kPassword = u"secret";

    explicit ListTree(std::size_t entries);
    ~ListTree();
    ListTree(const ListTree&) = delete;
    ListTree& operator=(const ListTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The program's data folder, which holds the list file.
    std::filesystem::path dataFolder() const { return root_ / "Vevuzo rovi"; }
    // The working folder the program starts in; the data folder lies inside.
    std::u16string workDir() const;
    const std::vector<std::string>& targets() const { return targets_; }  // UTF-8 paths
    const std::vector<std::u16string>& lines() const { return lines_; }
    // The list file's bytes, header included.
    const std::string& listFile() const { return listFile_; }

    // The tree for this size, made on first use.
    static ListTree& forSize(std::size_t entries);
    static void removeAll();

private:
    std::filesystem::path root_;
    std::vector<std::string> targets_;
    std::vector<std::u16string> lines_;
    std::string listFile_;
};

}  // namespace bench

// The source layout kept true: includes never climb out of a folder ("..");
// no production file is named as a test; and the folders of src/ include
// each other's headers only down the layer order, without a cycle. Each rule
// is checked on a small set of planted files, where it must find exactly the
// faults planted, and on the real tree, where it must find none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The layer order: each folder of src/ ("main" for src/main.cpp) and the
// folders it links directly, as CMakeLists.txt's quincunx_layer LINKS give
// them. A folder may include the headers of everything it reaches through
// these arrows.
const std::map<std::string, std::vector<std::string>> LAYER_LINKS = {
    {"platform", {}},
    {"stats", {}},
    {"ui", {"platform"}},
    {"model", {"platform"}},
    {"dialogs", {"ui", "model"}},
    {"table", {"dialogs"}},
    {"dbase", {"dialogs"}},
    {"samples", {"dialogs"}},
    {"graphs", {"dialogs", "stats"}},
    {"analyses", {"graphs", "dialogs", "stats"}},
    {"shell", {"table", "dbase", "samples", "analyses", "graphs"}},
    {"main", {"shell"}},
};

// The folders whose sources the rule on ".." covers.
const std::vector<std::string> SOURCE_ROOTS = {"src", "tests", "bench", "fuzz", "tools"};

struct SourceFile {
    std::string path;  // from the source root, with "/": "src/ui/menu.cpp"
    std::string text;
};

struct Include {
    int line;
    std::string target;  // as written between the quotes or brackets
};

std::vector<Include> includes_of(const SourceFile& f) {
    static const std::regex directive(R"(^\s*#\s*include\s*[<"]([^>"]*)[>"])");
    std::vector<Include> out;
    std::istringstream in(f.text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, directive)) out.push_back({n, m[1]});
    }
    return out;
}

bool is_source(const std::string& path) {
    for (const char* ext : {".cpp", ".cc", ".c", ".h", ".hpp"})
        if (path.size() > std::strlen(ext) && path.ends_with(ext)) return true;
    return false;
}

// The layer a file of src/ belongs to: its folder, "main" for src/main.cpp,
// empty for a file outside src/.
std::string layer_of(const std::string& path) {
    if (!path.starts_with("src/")) return "";
    const std::string rest = path.substr(4);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos) return rest == "main.cpp" ? "main" : rest;
    return rest.substr(0, slash);
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// ---------------------------------------------------------------- the rules

// Any include path with a ".." component.
std::vector<std::string> climbing_includes(const std::vector<SourceFile>& files) {
    std::vector<std::string> found;
    for (const SourceFile& f : files)
        for (const Include& inc : includes_of(f)) {
            std::istringstream parts(inc.target);
            std::string part;
            bool climbs = false;
            while (std::getline(parts, part, '/'))
                if (part == "..") climbs = true;
            if (climbs)
                found.push_back(f.path + ":" + std::to_string(inc.line) + ": #include \"" + inc.target +
                                "\"");
        }
    return found;
}

// Files of src/ whose name, before the extension, ends in _test or _tests.
std::vector<std::string> test_named_sources(const std::vector<SourceFile>& files) {
    std::vector<std::string> found;
    for (const SourceFile& f : files) {
        if (!f.path.starts_with("src/")) continue;
        std::string stem = f.path.substr(f.path.rfind('/') + 1);
        stem = stem.substr(0, stem.rfind('.'));
        if (stem.ends_with("_test") || stem.ends_with("_tests")) found.push_back(f.path);
    }
    return found;
}

// Every folder a folder reaches through the arrows.
std::map<std::string, std::set<std::string>>
reachable(const std::map<std::string, std::vector<std::string>>& links) {
    std::map<std::string, std::set<std::string>> out;
    for (const auto& [from, _] : links) {
        std::vector<std::string> todo = {from};
        while (!todo.empty()) {
            const std::string at = todo.back();
            todo.pop_back();
            const auto it = links.find(at);
            if (it == links.end()) continue;
            for (const std::string& to : it->second)
                if (out[from].insert(to).second) todo.push_back(to);
        }
    }
    return out;
}

// The include graph of src/, folder by folder: an edge for each include of
// another folder's header, by its folder's path ("model/model.h") or by a
// bare name that its own folder does not hold and another folder's does
// (bare: it compiles only where an include path leads into that folder).
struct Edge {
    std::string from, to, where;
    bool bare;
};

std::vector<Edge> include_graph(const std::vector<SourceFile>& files) {
    std::set<std::string> present;
    std::set<std::string> folders;
    for (const SourceFile& f : files) {
        present.insert(f.path);
        const std::string layer = layer_of(f.path);
        if (!layer.empty() && layer != "main") folders.insert(layer);
    }
    // Bare header name -> the folders of src/ that hold a header of that name.
    std::map<std::string, std::vector<std::string>> holders;
    for (const std::string& p : present)
        if (p.starts_with("src/") && p.find('/', 4) != std::string::npos)
            holders[p.substr(p.rfind('/') + 1)].push_back(layer_of(p));

    std::vector<Edge> edges;
    for (const SourceFile& f : files) {
        const std::string from = layer_of(f.path);
        if (from.empty()) continue;
        for (const Include& inc : includes_of(f)) {
            const std::string where =
                f.path + ":" + std::to_string(inc.line) + ": #include \"" + inc.target + "\"";
            std::vector<std::string> targets;
            const size_t slash = inc.target.find('/');
            const bool bare = slash == std::string::npos;
            if (!bare) {
                const std::string first = inc.target.substr(0, slash);
                if (folders.count(first)) targets.push_back(first);
            } else if (!present.count(folder_of(f.path) + "/" + inc.target)) {
                const auto it = holders.find(inc.target);
                if (it != holders.end()) targets = it->second;
            }
            for (const std::string& to : targets)
                if (to != from) edges.push_back({from, to, where, bare});
        }
    }
    return edges;
}

// Includes of another folder's header whose folder is not below the
// includer's in the layer order, and any that names it without its folder.
std::vector<std::string> upward_includes(const std::vector<SourceFile>& files,
                                         const std::map<std::string, std::vector<std::string>>& links) {
    const auto allowed = reachable(links);
    std::vector<std::string> found;
    for (const Edge& e : include_graph(files)) {
        const auto it = allowed.find(e.from);
        if (it == allowed.end() || !it->second.count(e.to))
            found.push_back(e.where + ": " + e.from + " may not include " + e.to);
        else if (e.bare)
            found.push_back(e.where + ": names a header of " + e.to + " without its folder");
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The cycles of the include graph, one line each ("a -> b -> a").
std::vector<std::string> include_cycles(const std::vector<SourceFile>& files) {
    std::map<std::string, std::set<std::string>> next;
    for (const Edge& e : include_graph(files)) next[e.from].insert(e.to);
    std::vector<std::string> found;
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& at) {
        state[at] = 1;
        path.push_back(at);
        for (const std::string& to : next[at]) {
            if (state[to] == 1) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it)
                    cycle += *it + " -> ";
                found.push_back(cycle + to);
            } else if (state[to] == 0) {
                visit(to);
            }
        }
        path.pop_back();
        state[at] = 2;
    };
    for (const auto& [from, _] : next)
        if (state[from] == 0) visit(from);
    return found;
}

// ---------------------------------------------------------------- the trees

std::vector<SourceFile> real_tree() {
    namespace fs = std::filesystem;
    const fs::path root = QUINCUNX_SOURCE_DIR;
    std::vector<SourceFile> files;
    for (const std::string& top : SOURCE_ROOTS) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            if (!e.is_regular_file()) continue;
            const std::string rel = fs::relative(e.path(), root).generic_string();
            if (!is_source(rel)) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files.push_back({rel, text.str()});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

// A small tree with one fault of each kind, beside includes that are sound.
const std::vector<SourceFile> PLANTED = {
    {"src/platform/platform.h", "#pragma once\n"},
    {"src/ui/ui.h", "#pragma once\n#include \"platform/platform.h\"\n"},
    {"src/ui/kit_internal.h", "#pragma once\n"},
    {"src/ui/menu.cpp", "#include \"kit_internal.h\"\n#include \"ui/ui.h\"\n#include \"../model/model.h\"\n"},
    {"src/model/model.h", "#pragma once\n#include <cstdint>\n"},
    {"src/model/table.cpp", "#include \"model/model.h\"\n\n  #  include \"dialogs/dialogs.h\"\n"},
    {"src/dialogs/dialogs.h", "#pragma once\n#include \"ui/ui.h\"\n#include \"model.h\"\n"},
    {"src/stats/latest.cpp", "#include <sys/stat.h>\n"},
    {"src/stats/sign_test.cpp", "// #include \"ui/ui.h\" in a comment is no include\n"},
    {"src/stats/rank_tests.h", "#pragma once\n"},
    {"src/main.cpp", "#include \"platform/platform.h\"\n#include \"shell/shell.h\"\n"},
    {"src/shell/shell.h", "#pragma once\n#include \"dialogs/dialogs.h\"\n"},
    {"tests/test_x.cpp", "#include \"model/dbf_fixture.h\"\n#include <../src/ui/ui.h>\n"},
    {"tests/model/dbf_fixture.h", "#pragma once\n"},
    {"tests/model_test.cpp", "#include \"..x/y.h\"\n"},
};

}  // namespace

TEST(Layout, NoIncludePathClimbsOutOfItsFolder) {
    EXPECT_EQ(joined(climbing_includes(PLANTED)),
              "src/ui/menu.cpp:3: #include \"../model/model.h\"\n"
              "tests/test_x.cpp:2: #include \"../src/ui/ui.h\"\n");
    EXPECT_EQ(joined(climbing_includes(real_tree())), "");
}

TEST(Layout, NoProductionFileIsNamedAsATest) {
    EXPECT_EQ(joined(test_named_sources(PLANTED)), "src/stats/sign_test.cpp\nsrc/stats/rank_tests.h\n");
    EXPECT_EQ(joined(test_named_sources(real_tree())), "");
}

TEST(Layout, FoldersIncludeOnlyDownTheLayerOrder) {
    // The planted tree: model up to dialogs, and dialogs to the model's
    // header by its bare name; main.cpp reaches platform/ through shell/.
    EXPECT_EQ(joined(upward_includes(PLANTED, LAYER_LINKS)),
              "src/dialogs/dialogs.h:3: #include \"model.h\": names a header of model without its folder\n"
              "src/model/table.cpp:3: #include \"dialogs/dialogs.h\": model may not include dialogs\n");
    // Without dialogs' arrow to the model, its include is upward.
    auto links = LAYER_LINKS;
    links["dialogs"] = {"ui"};
    EXPECT_EQ(joined(upward_includes(PLANTED, links)),
              "src/dialogs/dialogs.h:3: #include \"model.h\": dialogs may not include model\n"
              "src/model/table.cpp:3: #include \"dialogs/dialogs.h\": model may not include dialogs\n");
    EXPECT_EQ(joined(upward_includes(real_tree(), LAYER_LINKS)), "");
}

TEST(Layout, IncludeGraphHasNoCycle) {
    EXPECT_EQ(joined(include_cycles(PLANTED)), "dialogs -> model -> dialogs\n");
    EXPECT_EQ(joined(include_cycles(real_tree())), "");
}

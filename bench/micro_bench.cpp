// SPDX-License-Identifier: GPL-2.0-or-later
// Copyright (C) 2026 The Orvane developers <orvane@example.org>
// In-process micro-benchmark of the sorting engine: compare_nodes per
// criterion, and one place_node_sorted of a contact that already has its row
// into a sorted group of ORVANE_BENCH_ROWS (default 1,000) rows, as a
// refresh of a sorted list does. Runs inside the test harness: the real
// libpurple core headless, our stand-in for the Pidgin side, orvane.so loaded
// as Pidgin loads it.
//
//   orvane_microbench [--benchmark_* flags]
//   orvane_microbench --sweep=place:<config>|compare:<criterion>
//   orvane_microbench --list-sweeps
//
// A criterion is named by its label in the settings panel without blanks
// and punctuation (compare_nodes/LastName, compare:LastName), a placement
// by its criteria (place_node_sorted/1000/status_name, place:status_name).
// The sweep mode does one fixed piece of work and nothing else, for
// `valgrind --tool=callgrind --toggle-collect=...` (scripts/bench_callgrind.sh):
// a placement of every contact of the group once, or 100,000 comparisons.
#include <benchmark/benchmark.h>
#include <glib/gstdio.h>
#include <valgrind/callgrind.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pidgin_standin.h"
#include "keys.h"
#include "purple_env.h"
#include "sort/criteria.h"
#include "sort/placement.h"
#include "ui/labels.h"

namespace {

using namespace orvane;

struct Config {
    std::string_view name;
    int criteria[3];
};

// The criterion sets the end-to-end benchmark measures inside Pidgin.
constexpr Config CONFIGS[] = {
    {"name", {CRITERION_NAME, CRITERION_NONE, CRITERION_NONE}},
    {"status_name", {CRITERION_STATUS, CRITERION_NAME, CRITERION_NONE}},
    {"logsize_name", {CRITERION_LOG_SIZE, CRITERION_NAME, CRITERION_NONE}},
    {"online_priority_lastname", {CRITERION_ONLINE, CRITERION_PRIORITY, CRITERION_LAST_NAME}},
};

constexpr std::string_view FIRST_NAMES[] = {
    "Anna", "Ben", "Carla", "Dmitri", "Eva", "Felix", "Greta", "Hugo", "Ines", "Jonas",
    "Kira", "Lars", "Mona", "Nils", "Olga", "Paul", "Quinn", "Rosa", "Sven", "Tara"};
constexpr std::string_view LAST_NAMES[] = {
    "Berg", "Castro", "Dahl", "Engel", "Fischer", "Gomez", "Holm", "Ivanova", "Jensen",
    "Klein", "Lindqvist", "Moreau", "Novak", "Ortiz", "Petrov", "Quist", "Rossi", "Sato",
    "Talbot", "Ueda", "Vogel", "Weiss", "Young", "Zeller"};
constexpr const char *STATUSES[] = {"available", "available", "away", "offline", "offline"};

// A criterion's name in the figures: its panel label, letters and digits only.
std::string criterion_name(const CriterionLabel &entry) {
    std::string name;
    for (char c : entry.label)
        if (g_ascii_isalnum(c)) name += c;
    return name;
}

// Every criterion that sorts, in the panel's order.
std::vector<CriterionLabel> sorting_criteria() {
    std::vector<CriterionLabel> criteria;
    for (const CriterionLabel &entry : CRITERIA_IN_PANEL_ORDER)
        if (entry.value != CRITERION_NONE) criteria.push_back(entry);
    return criteria;
}

struct World {
    PurpleGroup *group = nullptr;
    std::vector<PurpleBlistNode *> nodes;  // contacts and chats, creation order
};

World &world() {
    static World w;
    return w;
}

int row_target() {
    const char *env = g_getenv("ORVANE_BENCH_ROWS");
    int rows = env ? std::atoi(env) : 0;
    return rows > 0 ? rows : 1000;
}

// One log file of `bytes` bytes in the folder libpurple's logger would use.
void write_log(const std::string &folder, std::size_t bytes) {
    std::string dir = testenv::user_dir() + "/logs/" + folder;
    g_mkdir_with_parents(dir.c_str(), 0700);
    std::string file = dir + "/2024-01-01.120000+0000UTC.txt";
    std::string body(bytes, 'x');
    g_file_set_contents(file.c_str(), body.c_str(), static_cast<gssize>(body.size()), nullptr);
}

// A group of contacts with "First Last" aliases in random order, a mix of
// available, away and offline buddies, some priorities, some logs, one chat
// in fifty rows; built once for every benchmark.
void build_world() {
    World &w = world();
    if (w.group) return;
    std::mt19937 random(42);
    PurpleAccount *account = testenv::add_account("bench@a", 'a');
    w.group = testenv::add_group("Everyone");
    int rows = row_target();
    for (int i = 0; i < rows; ++i) {
        if (i % 50 == 49) {
            std::string room = "room" + std::to_string(i);
            write_log("orvanetesta/bench@a/" + room + ".chat", random() % 4096);
            w.nodes.push_back(PURPLE_BLIST_NODE(testenv::add_chat(w.group, account, room.c_str())));
            continue;
        }
        std::string buddy = "user" + std::to_string(i);
        std::string alias = std::string(FIRST_NAMES[random() % std::size(FIRST_NAMES)]) + " " +
                            std::string(LAST_NAMES[random() % std::size(LAST_NAMES)]);
        if (random() % 3 == 0) write_log("orvanetesta/bench@a/" + buddy, 1 + random() % 65536);
        PurpleContact *contact = testenv::add_contact(w.group, account, {buddy.c_str()});
        PurpleBuddy *first = testenv::first_buddy(contact);
        purple_blist_alias_buddy(first, alias.c_str());
        if (random() % 4 == 0)
            purple_blist_node_set_int(PURPLE_BLIST_NODE(first), NODE_PRIORITY_SETTING,
                                      PRIORITY_LEVELS[random() % std::size(PRIORITY_LEVELS)].level);
        const char *status = STATUSES[random() % std::size(STATUSES)];
        testenv::set_status(first, status, 1700000000 + static_cast<time_t>(random() % 1000000));
        w.nodes.push_back(PURPLE_BLIST_NODE(contact));
    }
}

// The user's three criteria; each change re-sorts the list through the
// module's own preference callback, and an unchanged one costs nothing.
void apply(const Config &config) {
    for (int i = 0; i < 3; ++i) {
        purple_prefs_set_bool(CRITERION_PREFS[i].reverse, FALSE);
        purple_prefs_set_int(CRITERION_PREFS[i].criterion, config.criteria[i]);
    }
}

struct Placed {
    PurpleBlistNode *node;
    GtkTreeIter row;
    int position;  // index of the row in the group: rows visited - 1
};

GtkTreeStore *store() {
    return static_cast<PidginBuddyList *>(purple_blist_get_ui_data())->treemodel;
}

GtkTreeIter row_of(PurpleBlistNode *node) {
    auto *ui = static_cast<host::NodeUi *>(node->ui_data);
    GtkTreePath *path = gtk_tree_row_reference_get_path(ui->row);
    GtkTreeIter iter{};
    gtk_tree_model_get_iter(GTK_TREE_MODEL(store()), &iter, path);
    gtk_tree_path_free(path);
    return iter;
}

// The rows of the sorted group with their iterators: a tree store's
// iterators persist, and placing a row that already stands right moves
// nothing.
std::vector<Placed> sorted_rows() {
    std::vector<Placed> placed;
    int position = 0;
    for (PurpleBlistNode *node : standin::rows_of(world().group))
        placed.push_back({node, row_of(node), position++});
    return placed;
}

GtkTreeIter group_row() { return row_of(PURPLE_BLIST_NODE(world().group)); }

void place(const Placed &p, GtkTreeIter parent) {
    GtkTreeIter current = p.row, out;
    place_node_sorted(p.node, purple_get_blist(), parent, &current, &out);
    benchmark::DoNotOptimize(out);
}

void BM_compare_nodes(benchmark::State &state, SortCriterion criterion) {
    build_world();
    const auto &nodes = world().nodes;
    std::size_t n = nodes.size(), i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            compare_nodes(criterion, FALSE, nodes[i % n], nodes[(i * 7 + 13) % n]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_place_node_sorted(benchmark::State &state, const Config *config) {
    build_world();
    apply(*config);
    std::vector<Placed> rows = sorted_rows();
    GtkTreeIter parent = group_row();
    std::size_t i = 0;
    long visited = 0;
    for (auto _ : state) {
        const Placed &p = rows[i++ % rows.size()];
        place(p, parent);
        visited += p.position + 1;
    }
    state.counters["rows_visited"] =
        benchmark::Counter(static_cast<double>(visited) / state.iterations());
    state.counters["per_row"] = benchmark::Counter(
        static_cast<double>(visited), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void register_benchmarks() {
    for (const CriterionLabel &entry : sorting_criteria())
        benchmark::RegisterBenchmark(("compare_nodes/" + criterion_name(entry)).c_str(), BM_compare_nodes,
                                     entry.value);
    for (const Config &config : CONFIGS)
        benchmark::RegisterBenchmark(("place_node_sorted/1000/" + std::string(config.name)).c_str(),
                                     BM_place_node_sorted, &config);
}

// One fixed piece of work, for instruction counts under callgrind: only the
// loop is instrumented (run with --instr-atstart=no), not the world's
// building nor the re-sort that setting the criteria makes.
int sweep(std::string_view what) {
    build_world();
    constexpr std::string_view PLACE = "place:", COMPARE = "compare:";
    if (what.substr(0, PLACE.size()) == PLACE) {
        std::string_view name = what.substr(PLACE.size());
        for (const Config &config : CONFIGS) {
            if (config.name != name) continue;
            apply(config);
            std::vector<Placed> rows = sorted_rows();
            GtkTreeIter parent = group_row();
            long visited = 0;
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_TOGGLE_COLLECT;
            for (const Placed &p : rows) {
                place(p, parent);
                visited += p.position + 1;
            }
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_STOP_INSTRUMENTATION;
            std::printf("sweep place %s: %zu placements, %ld rows visited\n", config.name.data(),
                        rows.size(), visited);
            return 0;
        }
    } else if (what.substr(0, COMPARE.size()) == COMPARE) {
        std::string_view name = what.substr(COMPARE.size());
        for (const CriterionLabel &entry : sorting_criteria()) {
            if (criterion_name(entry) != name) continue;
            const auto &nodes = world().nodes;
            std::size_t n = nodes.size();
            constexpr std::size_t CALLS = 100000;
            int sum = 0;
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_TOGGLE_COLLECT;
            for (std::size_t i = 0; i < CALLS; ++i)
                sum += compare_nodes(entry.value, FALSE, nodes[i % n], nodes[(i * 7 + 13) % n]) < 0;
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_STOP_INSTRUMENTATION;
            std::printf("sweep compare %.*s: %zu calls (%d negative)\n", static_cast<int>(name.size()),
                        name.data(), CALLS, sum);
            return 0;
        }
    }
    std::fprintf(stderr, "unknown sweep %.*s\n", static_cast<int>(what.size()), what.data());
    return 2;
}

// The sweeps there are, one a line, for scripts/bench_callgrind.sh.
void list_sweeps() {
    for (const Config &config : CONFIGS)
        std::printf("place:%.*s\n", static_cast<int>(config.name.size()), config.name.data());
    for (const CriterionLabel &entry : sorting_criteria()) std::printf("compare:%s\n", criterion_name(entry).c_str());
}

std::string sweep_arg;
int exit_code = 0;

// The benchmarks run inside one test so that the harness's core environment
// is up around them.
TEST(Bench, Run) {
    ASSERT_NE(testenv::load_module(), nullptr);
    if (!sweep_arg.empty()) {
        exit_code = sweep(sweep_arg);
        return;
    }
    register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--list-sweeps") {
            list_sweeps();
            return 0;
        }
        if (arg.substr(0, 8) == "--sweep=")
            sweep_arg = std::string(arg.substr(8));
        else
            rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    ::testing::InitGoogleTest(&count, rest.data());
    ::testing::GTEST_FLAG(filter) = "Bench.Run";
    int failed = RUN_ALL_TESTS();
    benchmark::Shutdown();
    return failed ? failed : exit_code;
}

// Store write latency: single writes to a file store in a temporary folder, with median and p99,
// in this build's store file and in the journal file of the browser build.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// A file store in a fresh temporary folder, holding the keys a played-through game has.
class TempStore {
public:
    explicit TempStore(bool journal) {
        std::string pattern = (fs::temp_directory_path() / "bb-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir_ = pattern;
        const std::string path = (dir_ / "store.db").string();
        store_ = journal ? bb::KeyValueStore::OpenFile(path, bb::JournalStoreFormat())
                         : bb::KeyValueStore::OpenFile(path);
        if (!store_->IsPersistent())
            std::abort();
        for (int level = 0; level < 30; ++level) {
            store_->SetInt("Stars " + std::to_string(level), 3);
            store_->SetInt("Chicks " + std::to_string(level), 5);
        }
        for (const char* key : {"SpeedBoost", "ShieldBoost", "PanBoost", "HealthBoost"}) {
            store_->SetFloat(key, 3.5f);
        }
        store_->Flush();
    }
    ~TempStore() {
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bb::KeyValueStore& Get() { return *store_; }

private:
    fs::path dir_;
    std::unique_ptr<bb::KeyValueStore> store_;
};

// Times each call of `write` on its own and reports the median, p99 and worst in microseconds.
// state.range(0): 1 for the journal file, 0 for the build's own.
template <typename Write>
void MeasureWrites(benchmark::State& state, Write write) {
    TempStore temp(state.range(0) == 1);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        write(temp.Get(), i++);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

void BM_StoreSetInt(benchmark::State& state) {
    MeasureWrites(state, [](bb::KeyValueStore& store, int i) { store.SetInt("currency", i); });
}

void BM_StoreSetFloat(benchmark::State& state) {
    MeasureWrites(state, [](bb::KeyValueStore& store, int i) {
        store.SetFloat("HealthBoost", 3.0f + 0.5f * static_cast<float>(i % 7));
    });
}

void BM_StoreSetIntNewKeys(benchmark::State& state) {
    MeasureWrites(state, [](bb::KeyValueStore& store, int i) {
        store.SetInt("Stars " + std::to_string(i), i % 4);
    });
}

// A write followed by Flush, as the notification toggle does.
void BM_StoreSetIntAndFlush(benchmark::State& state) {
    MeasureWrites(state, [](bb::KeyValueStore& store, int i) {
        store.SetInt("isNotify", i % 2);
        store.Flush();
    });
}

BENCHMARK(BM_StoreSetInt)->ArgName("journal")->Arg(0)->Arg(1)->Iterations(20000);
BENCHMARK(BM_StoreSetFloat)->ArgName("journal")->Arg(0)->Arg(1)->Iterations(20000);
BENCHMARK(BM_StoreSetIntNewKeys)->ArgName("journal")->Arg(0)->Arg(1)->Iterations(20000);
BENCHMARK(BM_StoreSetIntAndFlush)->ArgName("journal")->Arg(0)->Arg(1)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();

# Two entry points for a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev \
	sqlite3 zip unzip libjpeg62-turbo-dev libzip-dev libgtest-dev libbenchmark-dev \
	fonts-liberation fonts-dejavu-core fonts-wine poppler-utils xvfb xauth x11-utils

.PHONY: run test build deps bench stress package clean test-asan fuzz

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/ddjj-escribanos

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bin/bench_motor
	./$(BUILD)/bin/bench_escrituras

# The crash tests at length: many more writers killed mid-commit than `make test` kills
# (STRESS_ROUNDS rounds of the engine's test; STRESS_KILLS kills of each of the data module's
# steps, the declarations, the restore and the rebuild), and the injected-fault sweeps at every
# call instead of every 10th. DDJJ_CAIDA_SEMILLA=<seed printed> repeats a run.
STRESS_ROUNDS ?= 3000
STRESS_KILLS ?= 150
stress: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen DDJJ_CAIDA_RONDAS=$(STRESS_ROUNDS) \
	  ./bin/test_engine --gtest_filter='Motor.KilledAnywhereInATransactionLeavesAllOrNothing'
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen DDJJ_CAIDA_POR_OPERACION=$(STRESS_KILLS) \
	  ./bin/test_deeds --gtest_filter='CaidaEscrituras.*'
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen DDJJ_CAIDA_POR_OPERACION=$(STRESS_KILLS) \
	  ./bin/test_declarations --gtest_filter='CaidaDeclaracion.*'
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen DDJJ_CAIDA_POR_OPERACION=$(STRESS_KILLS) \
	  ./bin/test_maintenance --gtest_filter='CaidaMantenimiento.*'
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen DDJJ_BARRIDO_PASO=1 \
	  ./bin/test_deeds --gtest_filter='Pasos/FallasEnPaso.*'
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen DDJJ_BARRIDO_PASO=1 \
	  ./bin/test_declarations --gtest_filter='Declaraciones/FallasEnDeclaracion.*'
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen DDJJ_BARRIDO_PASO=1 \
	  ./bin/test_maintenance --gtest_filter='FallasMantenimiento.*'

# The Debian package (optional; see README): the program, the delivered database, a desktop entry.
package: PACKAGES += dpkg-dev
package: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target ddjj-escribanos
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/paquete/*.deb

# Optional: the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer (gcc), in its own
# build folder; the first report of either ends the test that made it, and the run fails.
ASAN_BUILD ?= build-asan
SANITIZER_OPTIONS = ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDDJJ_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target ddjj_pruebas
	cd $(ASAN_BUILD) && $(SANITIZER_OPTIONS) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Optional: every libFuzzer target of tests/fuzz (clang), FUZZ_SECONDS each, one after the
# other; prints executions per second and coverage per target. Seeds: tests/fuzz/corpus/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
fuzz: deps
	@dpkg-query -W -f='$${Status}' clang 2>/dev/null | grep -q "install ok installed" || { \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq clang; }
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DDDJJ_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_todos
	$(SANITIZER_OPTIONS) tests/fuzz/correr.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

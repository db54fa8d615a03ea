# Two entry points for a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev \
	sqlite3 zip unzip libjpeg62-turbo-dev libzip-dev libgtest-dev libbenchmark-dev \
	fonts-liberation fonts-dejavu-core fonts-wine poppler-utils xvfb xauth x11-utils

.PHONY: run test build deps bench stress package clean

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

clean:
	rm -rf $(BUILD)

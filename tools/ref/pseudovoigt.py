"""The pseudo-Voigt profile of Thompson, Cox & Hastings, J. Appl. Cryst. 20 (1987) 79, eqs. 2
and 3, normalised to area 1: shared by the powder reference scripts."""
import math

import numpy as np


def tch(gg, gl):
    """Full width and Lorentzian fraction from the Gaussian and Lorentzian widths."""
    g5 = gg**5 + 2.69269 * gg**4 * gl + 2.42843 * gg**3 * gl**2 + 4.47163 * gg**2 * gl**3 \
        + 0.07842 * gg * gl**4 + gl**5
    gamma = g5**0.2
    q = gl / gamma
    return gamma, 1.36603 * q - 0.47719 * q**2 + 0.11116 * q**3


def pseudovoigt(x, gamma, eta):
    g = 2.0 * math.sqrt(math.log(2.0) / math.pi) / gamma * np.exp(-4.0 * math.log(2.0) * x**2 / gamma**2)
    lor = gamma / (2.0 * math.pi * (x**2 + 0.25 * gamma**2))
    return (1.0 - eta) * g + eta * lor
